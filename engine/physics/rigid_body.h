#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;
class b2Joint;

namespace eng {

class PhysicsWorld;

/// A rigid body on its scene object. Colliders on the object or its children (down to the next
/// body) make up its shape. A dynamic body drives its object's transform; moving the object from
/// game code teleports the body.
///
/// Units: world units (metres), seconds, kilograms; angles in degrees, counter-clockwise positive.
/// The authored fields below may be set before the component is created; later changes are applied
/// before the next physics step (setMass and setGravityScale apply at once). Box2D caps a body's
/// travel at 2 units per physics step, so speeds top out at 100 units/s.
class RigidBody : public Component {
 public:
  enum class Type { Dynamic, Kinematic, Static };

  // ---- authored before the body goes live (changes later are applied too) ----
  Type type = Type::Dynamic;
  float mass = 1;            ///< total mass, kg; the colliders' density is derived from it
  float gravityScale = 1;
  float linearDrag = 0;      ///< linear damping
  float angularDrag = 0.05f; ///< angular damping
  /// Constraints of a dynamic body (frozen axes hold the position the body had when frozen).
  bool freezePositionX = false, freezePositionY = false, freezeRotation = false;
  bool bullet = false;       ///< continuous collision against other dynamic bodies

  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  /// Degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  void setAngularVelocity(float degPerSec);
  float speed() const { return velocity().length(); }

  /// Accumulates a force (newtons) applied over the next physics step, then cleared: forces added
  /// between two steps add up (velocity change = force / mass × step).
  void addForce(Vec2 f);
  /// Accumulates a torque (newton-metres, counter-clockwise positive) for the next physics step.
  void addTorque(float t);
  /// An instant change of momentum (newton-seconds) at the centre of mass.
  void addImpulse(Vec2 j);
  /// Forces and torque waiting for the next step.
  Vec2 pendingForce() const { return force_; }
  float pendingTorque() const { return torque_; }

  /// Rotational inertia about the body's origin, kg·m² (0 before creation or with fixed rotation).
  float inertia() const;

  /// Takes the body out of the simulation (and back) without destroying it: it keeps its place and
  /// velocity, has no contacts and is not found by queries. Disabling the component does the same.
  void setSimulated(bool s);
  bool simulated() const { return simulated_; }

  // The authored fields above may be changed at any time; the body picks them up before the next
  // physics step. The setters are the same for callers that prefer them.
  void setMass(float m) { mass = m; }
  void setGravityScale(float g) { gravityScale = g; }

  b2Body* body() const { return body_; }

  void created() override;
  void destroyed() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  Vec2 force_{};
  float torque_ = 0;
  bool simulated_ = true;
  unsigned syncedVersion_ = 0;
  float appliedMass_ = -1;
  Vec2 frozenPos_{};
};

}  // namespace eng
