#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;
class b2Fixture;

namespace eng {

class RigidBody;
class PhysicsWorld;

/// A shape on a scene object, attached to the nearest RigidBody on the object or up its parents
/// (or to a static body of its own, following the object, when there is none). A trigger senses
/// overlaps without colliding. The object's tag is what contact handlers test.
///
/// The fields, here and in each shape, and the object's scale are read when the collider is
/// created; after changing them on a live collider call refresh(). A collider that is disabled, or
/// whose object is inactive, leaves the world until it is back (its touches end with an exit). A
/// collider on a child that game code moves relative to its body's object, or re-parents, is
/// rebuilt at the next physics step.
class Collider : public Component {
 public:
  bool isTrigger = false;
  float friction = 0.4f;  ///< Coulomb friction; two colliders mix as sqrt(a * b)
  float bounciness = 0;   ///< restitution 0..1; two colliders take the larger
  Vec2 offset{};          ///< local offset of the shape, world units before scale
  /// Layers: a collider is on the layers of `layer` and meets another only when each one's
  /// `meets` includes a layer of the other (for triggers too). By default every collider is on
  /// layer 1 and meets every layer. A pair that does not meet costs the physics step nothing
  /// beyond finding that their boxes overlap.
  std::uint16_t layer = 1;
  std::uint16_t meets = 0xFFFF;

  /// The rigid body this collider belongs to, or null when it has a static body of its own.
  RigidBody* attachedBody() const { return body_; }
  /// True while the collider has shapes in the world (created, enabled, object active, valid shape).
  bool inWorld() const { return !fixtures_.empty(); }
  /// Convex pieces the shape was built from (an outline of more than 8 points is split).
  int pieceCount() const { return static_cast<int>(fixtures_.size()); }
  /// Rebuilds the shape from the current fields and the object's current scale. Touches of the old
  /// shape end with an exit and begin again at the next step if the new shape still touches.
  void refresh();

  void created() override;
  void destroyed() override;

 protected:
  friend class PhysicsWorld;
  /// Local-space outline, centred on the object before `offset` is added: convex points
  /// (counter-clockwise), or, for circles, no points and radius > 0.
  virtual void shape(std::vector<Vec2>& points, float& radius) const = 0;

 private:
  RigidBody* body_ = nullptr;
  size_t index_ = 0;           // in the world's list of colliders
  size_t attachedAt_ = 0;      // in its body's list of attached colliders
  b2Body* ownBody_ = nullptr;  // static body made for a collider without a RigidBody
  std::vector<b2Fixture*> fixtures_;
  std::uint64_t stamp_ = 0;  // transforms from the object up to its body's object, as last built
  bool registered_ = false;  // known to the world
  bool built_ = false;       // shapes made for an active collider (none if the outline was degenerate)
};

class BoxCollider : public Collider {
 public:
  Vec2 size{1, 1};  ///< full width and height, world units before scale
  BoxCollider() = default;
  explicit BoxCollider(Vec2 s) : size(s) {}

 protected:
  void shape(std::vector<Vec2>& points, float& radius) const override;
};

/// A circle; a non-uniform scale takes the larger axis.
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

/// An egg outline of 8 points: `width` across at its widest, `height` tall, centred, the upper
/// half narrowing so the egg is fuller at the bottom.
class EggCollider : public Collider {
 public:
  float width = 1.0f, height = 1.3f;

 protected:
  void shape(std::vector<Vec2>& points, float& radius) const override;
};

}  // namespace eng
