#include "game/run/follow_script.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/run/egg_controller_script.h"

namespace game {

namespace {
constexpr float kLookDown = 120;  // farther than any flight; beyond it there is no ground to show

bool isGround(const eng::SceneObject& o) { return o.tag() == "Floor" || o.tag() == "DamageFloor"; }
}  // namespace

FollowScript::Framing FollowScript::framingFor(float h, float base) const {
  const float need = h + groundMargin;  // from the egg down to the lowest point to show
  if (need <= base) return {base, 0};
  // Slide down first: the egg may rise to headRoom below the top edge.
  const float slide = std::max(base - headRoom, 0.0f);
  if (need <= base + slide) return {base, need - base};
  // Then grow, keeping the egg at headRoom below the top and the ground at the bottom.
  const float size = std::min(maxSize, (need + headRoom) * 0.5f);
  return {std::max(size, base), std::clamp(need - size, 0.0f, std::max(size - headRoom, 0.0f))};
}

void FollowScript::start() {
  followT = EggControllerScript::Player;
  offsetDepth = object().depth();
  cam_ = object().get<eng::Camera>();
  physics_ = &engine().system<eng::PhysicsWorld>();
  baseSize_ = cam_ ? cam_->orthoSize : 0;
  target_ = {baseSize_, 0};
}

float FollowScript::heightAboveGround() const {
  auto* egg = followT.get();
  if (!egg || !physics_) return -1;
  eng::Vec2 from = egg->position();
  // Shell pieces and other loose bodies may lie in the way: look past them for the ground.
  for (int tries = 0; tries < 4; ++tries) {
    const auto hit = physics_->raycast(from, {0, -1}, kLookDown);
    if (!hit || !hit->collider) return -1;
    const auto& o = hit->collider->object();
    if (isGround(o)) return egg->position().y - hit->point.y;
    from = hit->point + eng::Vec2{0, -0.05f};
  }
  return -1;
}

void FollowScript::update() {
  auto* egg = followT.get();
  if (!egg) return;
  auto* cam = cam_.get();
  const float dt = engine().time.deltaTime;
  if (cam && dt > 0) {
    const float h = heightAboveGround();
    target_ = h < 0 ? Framing{baseSize_, 0} : framingFor(h, baseSize_);
    const float tau = target_.size > cam->orthoSize ? zoomOutTime : zoomInTime;
    const float k = 1 - std::exp(-dt / tau);  // the same easing at any frame rate
    cam->orthoSize += (target_.size - cam->orthoSize) * k;
    drop_ += (target_.drop - drop_) * k;
  }
  object().setPosition(egg->position() - eng::Vec2{0, drop_});
  object().setDepth(egg->worldDepth() + offsetDepth);
  // The egg is drawn between its physics steps; the view goes with it, or the egg would judder in
  // it (and the world with the view).
  engine().drawnPoses().drawWith(object(), *egg);
}

}  // namespace game
