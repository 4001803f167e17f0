#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace eng {

class PhysicsWorld;

/// A rigid body on its scene object. Colliders on the object or its children (down to the next
/// body) make up its shape. A dynamic body drives its object's transform; moving the object from
/// game code teleports the body.
///
/// Units: world units (metres), seconds, kilograms; angles in degrees, counter-clockwise positive.
class RigidBody : public Component {
 public:
  enum class Type { Dynamic, Kinematic, Static };

  // ---- authored before the body goes live (changes later are applied too) ----
  Type type = Type::Dynamic;
  float mass = 1;            ///< total mass; the colliders' density is derived from it
  float gravityScale = 1;
  float linearDrag = 0;      ///< linear damping
  float angularDrag = 0.05f; ///< angular damping
  bool freezePositionX = false, freezePositionY = false, freezeRotation = false;
  bool bullet = false;       ///< continuous collision against other dynamic bodies

  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  /// Degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  void setAngularVelocity(float degPerSec);
  float speed() const { return velocity().length(); }

  /// Accumulates a force (newtons) applied over the next physics step, then cleared.
  void addForce(Vec2 f);
  /// Accumulates a torque (newton-metres, counter-clockwise positive) for the next physics step.
  void addTorque(float t);
  /// An instant change of momentum (newton-seconds) at the centre of mass.
  void addImpulse(Vec2 j);
  /// Forces and torque waiting for the next step.
  Vec2 pendingForce() const { return force_; }
  float pendingTorque() const { return torque_; }

  /// Takes the body out of the simulation (and back) without destroying it.
  void setSimulated(bool s);
  bool simulated() const { return simulated_; }
  void setMass(float m);
  void setGravityScale(float g);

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
};

}  // namespace eng
