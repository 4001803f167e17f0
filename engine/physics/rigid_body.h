#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;
class b2Joint;
class b2Fixture;

namespace eng {

class PhysicsWorld;

/// A rigid body on its scene object. Colliders on the object or its children (down to the next
/// body) make up its shape. A dynamic or kinematic body drives its object's transform; moving the
/// object (or a parent of it) from game code teleports the body, keeping its velocity (a placed
/// body is carried there instead, see `placed`).
///
/// Units: world units (metres), seconds, kilograms; angles in degrees, counter-clockwise positive.
/// The authored fields may be set before the component is created; later changes are applied
/// before the next physics step (the setters apply at once). Box2D caps a body's travel at 2 units
/// and its turn at 90 degrees per physics step, so speeds top out at 100 units/s and 4500 °/s.
class RigidBody : public Component {
 public:
  enum class Type { Dynamic, Kinematic, Static };

  // ---- authored before the body goes live (changes later are applied too) ----
  Type type = Type::Dynamic;
  /// Total mass, kg. The colliders' density is derived from it, whatever their sizes; a body with
  /// no solid collider gets it directly, with the inertia of a disc half a unit across.
  float mass = 1;
  float gravityScale = 1;
  float linearDrag = 0;       ///< linear damping, 1/s
  float angularDrag = 0.05f;  ///< angular damping, 1/s
  /// Constraints of a dynamic body: a frozen axis holds the position the body had when it was
  /// frozen (or last teleported); a frozen rotation holds the angle.
  bool freezePositionX = false, freezePositionY = false, freezeRotation = false;
  bool bullet = false;  ///< continuous collision against other dynamic bodies
  /// A dynamic body that follows its object, which game code places every frame (a copy of
  /// something simulated elsewhere: a remote racer); the object's pose is never written back.
  /// Gravity, drag and forces do not move it. Frozen axes make it an ordinary body.
  /// - With triggers only (what it is meant for) it is a sensed body (see PhysicsWorld): out of
  ///   Box2D's simulation, put at each pose, its triggers tested by the world; its touches begin
  ///   as after a teleport.
  /// - With a solid collider it is carried to each new pose over the next physics step, at the
  ///   velocity that takes it there (a solid one would be pushed off its way), where a teleport
  ///   would re-file it in Box2D's broadphase every step; what it meets at the new pose begins to
  ///   touch one step later than after a teleport.
  /// Its velocity is the pace of the placing: the last move over one step, zero when it was not
  /// moved or moved further than PhysicsWorld::kCarryReach or turned beyond kCarryTurn (a teleport).
  bool placed = false;

  /// World units per second; takes effect at once.
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  /// Degrees per second, counter-clockwise positive; takes effect at once.
  float angularVelocity() const;
  void setAngularVelocity(float degPerSec);
  float speed() const { return velocity().length(); }

  /// Accumulates a force (newtons) applied over the next physics step, then cleared: forces added
  /// between two steps add up (velocity change = force / mass × step).
  void addForce(Vec2 f);
  /// Accumulates a torque (N·m, counter-clockwise positive) applied over the next physics step,
  /// then cleared (angular velocity change = torque / inertia × step, in radians per second).
  void addTorque(float t);
  /// An instant change of momentum (newton-seconds) at the centre of mass.
  void addImpulse(Vec2 j);
  /// Forces and torque waiting for the next step.
  Vec2 pendingForce() const { return force_; }
  float pendingTorque() const { return torque_; }

  /// Rotational inertia about the body's origin, kg·m² (0 before creation, for a fixed rotation
  /// and for bodies that are not dynamic).
  float inertia() const;

  /// Takes the body out of the simulation (and back) without destroying it: it keeps its place and
  /// velocity, has no contacts and is not found by queries. Disabling the component does the same.
  void setSimulated(bool s);
  bool simulated() const { return simulated_; }

  /// The same as writing the fields, applied at once.
  void setMass(float m);
  void setGravityScale(float g);

  /// The Box2D body, null before creation and after destruction. (A sensed body's pose is kept by
  /// the world and handed to its Box2D body when it is asked for here, or when the body goes back
  /// into Box2D's simulation.)
  b2Body* body() const {
    if (poseOwed_) settlePose();
    return body_;
  }

  void created() override;
  void destroyed() override;

 private:
  friend class PhysicsWorld;
  // The authored fields as last handed to Box2D, to notice changes.
  struct Applied {
    Type type = Type::Dynamic;
    float mass = 0, gravityScale = 0, linearDrag = 0, angularDrag = 0;
    bool freezePositionX = false, freezePositionY = false, freezeRotation = false, bullet = false;
    bool operator==(const Applied&) const = default;
  };
  void settlePose() const;
  Applied authored() const {
    return {type,           mass,  gravityScale, linearDrag, angularDrag, freezePositionX, freezePositionY,
            freezeRotation, bullet};
  }

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  size_t index_ = 0;                 // in the world's list of bodies
  std::vector<Collider*> attached_;  // colliders whose shapes this body carries
  b2Joint* lock_ = nullptr;          // holds frozen position axes
  Applied applied_{};
  Vec2 force_{};
  float torque_ = 0;
  Vec2 startVelocity_{};  // set before the body exists
  float startAngularVelocity_ = 0;
  bool simulated_ = true;
  bool sensed_ = false;  // kept out of Box2D's simulation, its triggers tested by the world
  // Of a sensed body: its pose as last put, which its shapes are tested at. Box2D's body gets it only
  // when someone looks (poseOwed_), so that putting it costs no Box2D call and no second sine.
  Vec2 sensedPos_{};
  float sensedAngle_ = 0;  // radians
  Vec2 sensedAxis_{1, 0};  // cos and sin of sensedAngle_
  mutable bool poseOwed_ = false;
  // Of a sensed body: the static shapes it may meet within the box nearLo_..nearHi_, as found at
  // the world's statics version nearVersion_.
  std::vector<b2Fixture*> near_;
  Vec2 nearLo_{}, nearHi_{};
  std::uint64_t nearVersion_ = 0;
  std::uint64_t stamp_ = 0;  // the object's transform chain as last synced
};

}  // namespace eng
