#include "engine/physics/rigid_body.h"

#include <box2d/box2d.h>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace eng {

void RigidBody::created() { engine().system<PhysicsWorld>().addBody(*this); }

void RigidBody::destroyed() {
  if (world_) world_->removeBody(*this);
}

Vec2 RigidBody::velocity() const {
  if (!body_) return {};
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void RigidBody::setVelocity(Vec2 v) {
  if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float RigidBody::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRadToDeg : 0; }

void RigidBody::setAngularVelocity(float degPerSec) {
  if (body_) body_->SetAngularVelocity(degPerSec * kDegToRad);
}

void RigidBody::addForce(Vec2 f) { force_ += f; }
void RigidBody::addTorque(float t) { torque_ += t; }

void RigidBody::addImpulse(Vec2 j) {
  if (body_) body_->ApplyLinearImpulseToCenter({j.x, j.y}, true);
}

void RigidBody::setSimulated(bool s) { simulated_ = s; }

}  // namespace eng
