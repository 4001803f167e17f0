#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace eng {

void Collider::created() { engine().system<PhysicsWorld>().addCollider(*this); }

// The world frees the shapes in objectDestroyed(), once every destroyed() hook of the batch has run.
void Collider::destroyed() {}

void Collider::refresh() {
  if (!registered_) return;
  if (auto* w = engine().findSystem<PhysicsWorld>()) w->rebuildCollider(*this);
}

void BoxCollider::shape(std::vector<Vec2>& pts, float& r) const {
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  pts = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  r = 0;
}

void CircleCollider::shape(std::vector<Vec2>& pts, float& r) const {
  pts.clear();
  r = radius;
}

void PolygonCollider::shape(std::vector<Vec2>& pts, float& r) const {
  pts = points;
  r = 0;
}

void EggCollider::shape(std::vector<Vec2>& pts, float& r) const {
  // Eight points round an ellipse, from the bottom counter-clockwise; the upper half narrows
  // towards the tip, so the lower half is the fuller one.
  pts.clear();
  const float a = width * 0.5f, b = height * 0.5f;
  for (int i = 0; i < 8; ++i) {
    const float t = (static_cast<float>(i) * 45.0f - 90.0f) * kDegToRad;
    const float s = std::sin(t);
    const float narrowing = s > 0 ? 1.0f - 0.18f * s : 1.0f;
    pts.push_back({a * std::cos(t) * narrowing, b * s});
  }
  r = 0;
}

}  // namespace eng
