#include "game/world/rest_on_ground.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace game {

namespace {
bool isGround(const eng::SceneObject& o) { return o.tag() == "Floor" || o.tag() == "DamageFloor"; }
}  // namespace

void RestOnGround::created() {
  eng::SceneObject& o = object();
  const eng::PhysicsWorld& physics = engine().system<eng::PhysicsWorld>();
  eng::Vec2 from = o.position();
  float left = reach;
  // The broken egg's own collider, shell pieces and other loose bodies may be in the way.
  for (int tries = 0; tries < 4 && left > 0; ++tries) {
    const auto hit = physics.raycast(from, {0, -1}, left);
    if (!hit || !hit->collider) return;
    if (isGround(hit->collider->object())) {
      const eng::Vec2 n = hit->normal;
      o.setPosition(hit->point - n * sink);
      o.setRotation(std::atan2(-n.x, n.y) * 180.0f / 3.1415927f);
      return;
    }
    left -= hit->distance + 0.05f;
    from = hit->point + eng::Vec2{0, -0.05f};
  }
}

}  // namespace game
