#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;
class b2Fixture;
class b2Body;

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
  b2Body* ownBody_ = nullptr;  // static body made for a collider without a RigidBody
  unsigned syncedVersion_ = 0;
  bool built_ = false;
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

/// A convex polygon, local space. Points that are not convex are replaced by their hull (logged);
/// more than 8 are split into several convex pieces; an outline with no area makes no shape (logged).
class PolygonCollider : public Collider {
 public:
  std::vector<Vec2> points;

 protected:
  void shape(std::vector<Vec2>& points, float& radius) const override;
};

/// An egg outline of 8 points: `width` across at its widest (the centre line), `height` tall,
/// centred, the lower half fuller than the upper.
class EggCollider : public Collider {
 public:
  float width = 1.0f, height = 1.3f;

 protected:
  void shape(std::vector<Vec2>& points, float& radius) const override;
};

}  // namespace eng
