/*
 * Passes velocity and impulse calls to the Box2D body once it exists, and until then keeps them as
 * start values. Forces, torque and the simulated flag are only stored here, for the world's step
 * to pick up. Mass and gravity scale are handed over through the world at once.
 */
#include "engine/physics/rigid_body.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace eng {

void RigidBody::created() { engine().system<PhysicsWorld>().addBody(*this); }

// The world frees the body in objectDestroyed(), once every destroyed() hook of the batch has run,
// so those hooks can still read it.
void RigidBody::destroyed() {}

Vec2 RigidBody::velocity() const {
  if (!body_) return startVelocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void RigidBody::setVelocity(Vec2 v) {
  if (body_)
    body_->SetLinearVelocity({v.x, v.y});
  else
    startVelocity_ = v;
}

float RigidBody::angularVelocity() const {
  // Box2D works in radians, while the start value is already in degrees.
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : startAngularVelocity_;
}

void RigidBody::setAngularVelocity(float degPerSec) {
  if (body_)
    body_->SetAngularVelocity(degPerSec * kDegToRad);
  else
    startAngularVelocity_ = degPerSec;
}

void RigidBody::addForce(Vec2 f) { force_ += f; }
void RigidBody::addTorque(float t) { torque_ += t; }

void RigidBody::addImpulse(Vec2 j) {
  if (body_)
    body_->ApplyLinearImpulseToCenter({j.x, j.y}, true);
  else
    startVelocity_ += j / std::max(mass, 1e-4f);
}

float RigidBody::inertia() const {
  return body_ && body_->GetType() == b2_dynamicBody ? body_->GetInertia() : 0.0f;
}

// Const because body() calls it lazily; sensedAngle_ is already in radians.
void RigidBody::settlePose() const {
  poseOwed_ = false;
  if (body_) body_->SetTransform({sensedPos_.x, sensedPos_.y}, sensedAngle_);
}

void RigidBody::setSimulated(bool s) { simulated_ = s; }

void RigidBody::setMass(float m) {
  mass = m;
  if (world_) world_->applyBody(*this);
}

void RigidBody::setGravityScale(float g) {
  gravityScale = g;
  if (world_) world_->applyBody(*this);
}

}  // namespace eng
