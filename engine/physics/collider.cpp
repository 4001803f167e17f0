#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace eng {

void Collider::created() { engine().system<PhysicsWorld>().addCollider(*this); }

void Collider::destroyed() {
  if (auto* w = engine().findSystem<PhysicsWorld>()) w->removeCollider(*this);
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
  // Eight points on an egg curve: the lower half is a half ellipse, the upper half narrows.
  pts.clear();
  const float a = width * 0.5f, b = height * 0.5f;
  for (int i = 0; i < 8; ++i) {
    const float t = static_cast<float>(i) / 8.0f * 2.0f * 3.14159265f - 3.14159265f * 0.5f;
    const float y = b * std::sin(t);
    const float narrowing = y > 0 ? 1.0f - 0.18f * (y / b) : 1.0f;
    pts.push_back({a * std::cos(t) * narrowing, y - b * 0.04f});
  }
  r = 0;
}

}  // namespace eng
