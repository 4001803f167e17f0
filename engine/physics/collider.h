#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Fixture;

namespace eng {

class RigidBody;
class PhysicsWorld;

/// A shape on a scene object, attached to the nearest RigidBody on the object or up its parents
/// (or to a static body of its own when there is none). A trigger senses overlaps without
/// colliding. The object's tag is what contact handlers test. The object's scale at creation
/// applies to the shape.
class Collider : public Component {
 public:
  bool isTrigger = false;
  float friction = 0.4f;
  float bounciness = 0;  ///< restitution
  Vec2 offset{};         ///< local offset of the shape

  RigidBody* attachedBody() const { return body_; }

  void created() override;
  void destroyed() override;

 protected:
  friend class PhysicsWorld;
  /// Local-space convex outline (counter-clockwise) or, for circles, radius > 0 and no points.
  virtual void shape(std::vector<Vec2>& points, float& radius) const = 0;

 private:
  RigidBody* body_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  void* ownBody_ = nullptr;  // static b2Body made for a collider without a RigidBody
};

class BoxCollider : public Collider {
 public:
  Vec2 size{1, 1};
  BoxCollider() = default;
  explicit BoxCollider(Vec2 s) : size(s) {}

 protected:
  void shape(std::vector<Vec2>& points, float& radius) const override;
};

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;
  CircleCollider() = default;
  explicit CircleCollider(float r) : radius(r) {}

 protected:
  void shape(std::vector<Vec2>& points, float& radius) const override;
};

/// A convex polygon of at most 8 points, local space.
class PolygonCollider : public Collider {
 public:
  std::vector<Vec2> points;

 protected:
  void shape(std::vector<Vec2>& points, float& radius) const override;
};

/// An egg outline: `width` across, `height` tall, centred, fuller at the bottom.
class EggCollider : public Collider {
 public:
  float width = 1.0f, height = 1.3f;

 protected:
  void shape(std::vector<Vec2>& points, float& radius) const override;
};

}  // namespace eng
