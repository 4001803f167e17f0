#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace eng {

namespace {
b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }
Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
constexpr int kEnter = 0, kStay = 1, kExit = 2;
}  // namespace

// Buffers contact begins and ends; game code only runs after the step.
struct PhysicsWorld::Listener : b2ContactListener {
  std::vector<Contact>* out = nullptr;
  void record(b2Contact* c, bool begin) {
    Collider* a = colliderOf(c->GetFixtureA());
    Collider* b = colliderOf(c->GetFixtureB());
    if (!a || !b) return;
    Contact e{a, b, {}, {}, {}, 0, begin};
    if (begin && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      e.points = c->GetManifold()->pointCount;
      const b2Vec2 p = e.points > 0 ? wm.points[0] : c->GetFixtureA()->GetBody()->GetPosition();
      e.point = fromB2(p);
      e.normal = fromB2(wm.normal);
      // Taken here, before the solver has touched the bodies' velocities.
      const b2Vec2 va = c->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(p);
      const b2Vec2 vb = c->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(p);
      e.relVel = fromB2(vb - va);
    }
    out->push_back(e);
  }
  void BeginContact(b2Contact* c) override { record(c, true); }
  void EndContact(b2Contact* c) override { record(c, false); }
};

PhysicsWorld::PhysicsWorld(Engine& e)
    : engine_(e), world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))), listener_(std::make_unique<Listener>()) {
  listener_->out = &events_;
  world_->SetContactListener(listener_.get());
  events_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world during teardown: make them forget their Box2D handles.
  for (auto* c : colliders_) {
    c->fixture_ = nullptr;
    c->ownBody_ = nullptr;
    c->body_ = nullptr;
  }
  for (auto* rb : bodies_) {
    rb->body_ = nullptr;
    rb->world_ = nullptr;
  }
  world_->SetContactListener(nullptr);
}

Vec2 PhysicsWorld::gravity() const { return fromB2(world_->GetGravity()); }
void PhysicsWorld::setGravity(Vec2 g) { world_->SetGravity(toB2(g)); }

void PhysicsWorld::addBody(RigidBody& rb) {
  SceneObject& o = rb.object();
  b2BodyDef def;
  def.position = toB2(o.position());
  def.angle = o.rotation() * kDegToRad;
  rb.body_ = world_->CreateBody(&def);
  rb.world_ = this;
  rb.syncedVersion_ = o.transformVersion();
  bodies_.push_back(&rb);
  syncBody(rb);
  // Colliders of this hierarchy that were created before the body re-attach to it.
  for (auto* c : colliders_)
    if (c->built_ && c->ownBody_ && c->object().getInParent<RigidBody>() == &rb) {
      world_->DestroyBody(c->ownBody_);
      c->ownBody_ = nullptr;
      c->fixture_ = nullptr;
      c->built_ = false;
      pending_.push_back(c);
    }
}

void PhysicsWorld::removeBody(RigidBody& rb) {
  for (auto* c : colliders_)
    if (c->body_ == &rb) {
      c->body_ = nullptr;
      c->fixture_ = nullptr;  // destroyed with the body
      c->built_ = true;       // and not rebuilt: the collider is going with its body
    }
  if (rb.body_) world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
  rb.world_ = nullptr;
  std::erase(bodies_, &rb);
}

void PhysicsWorld::addCollider(Collider& c) {
  colliders_.push_back(&c);
  pending_.push_back(&c);
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (c.fixture_ && c.body_ && c.body_->body_) c.body_->body_->DestroyFixture(c.fixture_);
  if (c.ownBody_) world_->DestroyBody(c.ownBody_);
  c.fixture_ = nullptr;
  c.ownBody_ = nullptr;
  if (c.body_) c.body_->appliedMass_ = -1;  // recompute its mass without this shape
  c.body_ = nullptr;
  std::erase(colliders_, &c);
  std::erase(pending_, &c);
  // Buffered events must not outlive the collider.
  std::erase_if(events_, [&](const Contact& e) { return e.a == &c || e.b == &c; });
}

void PhysicsWorld::buildFixture(Collider& c) {
  c.built_ = true;
  SceneObject& o = c.object();
  RigidBody* rb = o.getInParent<RigidBody>();
  if (rb && !rb->body_) rb = nullptr;
  b2Body* body;
  if (rb) {
    body = rb->body_;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = toB2(o.position());
    def.angle = o.rotation() * kDegToRad;
    c.ownBody_ = world_->CreateBody(&def);
    c.syncedVersion_ = o.transformVersion();
    body = c.ownBody_;
  }
  // Shape points from the collider's object space into the body's space.
  std::vector<Vec2> pts;
  float radius = 0;
  c.shape(pts, radius);
  const SceneObject& bodyObj = rb ? rb->object() : o;
  const Vec2 bodyPos = bodyObj.position();
  const float bodyRot = bodyObj.rotation();
  auto toBody = [&](Vec2 local) { return rotate(o.transformPoint(local + c.offset) - bodyPos, -bodyRot); };
  b2FixtureDef fd;
  fd.friction = c.friction;
  fd.restitution = c.bounciness;
  fd.isSensor = c.isTrigger;
  fd.density = 1;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  b2PolygonShape poly;
  b2CircleShape circle;
  if (pts.empty()) {
    const Vec2 s = o.lossyScale();
    circle.m_radius = std::max(0.005f, radius * std::max(std::fabs(s.x), std::fabs(s.y)));
    circle.m_p = toB2(toBody({0, 0}));
    fd.shape = &circle;
  } else {
    b2Vec2 v[b2_maxPolygonVertices];
    const int n = std::min<int>(static_cast<int>(pts.size()), b2_maxPolygonVertices);
    for (int i = 0; i < n; ++i) v[i] = toB2(toBody(pts[static_cast<size_t>(i)]));
    float area2 = 0;
    for (int i = 0; i < n; ++i) area2 += b2Cross(v[i], v[(i + 1) % n]);
    if (n >= 3 && std::fabs(area2) > 1e-4f) {
      poly.Set(v, n);
    } else {
      logf("Collider on {}: degenerate shape, using a small box", o.name());
      poly.SetAsBox(0.05f, 0.05f, toB2(toBody({0, 0})), 0);
    }
    fd.shape = &poly;
  }
  c.fixture_ = body->CreateFixture(&fd);
  c.body_ = rb;
  if (rb) rb->appliedMass_ = -1;
}

void PhysicsWorld::buildPending() {
  if (pending_.empty()) return;
  std::vector<Collider*> now;
  now.swap(pending_);
  for (auto* c : now)
    if (!c->built_) buildFixture(*c);
}

void PhysicsWorld::syncBody(RigidBody& rb) {
  b2Body* b = rb.body_;
  const b2BodyType type = rb.type == RigidBody::Type::Dynamic     ? b2_dynamicBody
                          : rb.type == RigidBody::Type::Kinematic ? b2_kinematicBody
                                                                  : b2_staticBody;
  if (b->GetType() != type) b->SetType(type);
  if (b->GetGravityScale() != rb.gravityScale) b->SetGravityScale(rb.gravityScale);
  if (b->GetLinearDamping() != rb.linearDrag) b->SetLinearDamping(rb.linearDrag);
  if (b->GetAngularDamping() != rb.angularDrag) b->SetAngularDamping(rb.angularDrag);
  if (b->IsFixedRotation() != rb.freezeRotation) b->SetFixedRotation(rb.freezeRotation);
  if (b->IsBullet() != rb.bullet) b->SetBullet(rb.bullet);
  if (b->IsEnabled() != rb.simulated_) b->SetEnabled(rb.simulated_);
  if (rb.appliedMass_ != rb.mass && type == b2_dynamicBody && b->GetFixtureList()) {
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    const float ratio = md.mass > 0 ? rb.mass / md.mass : 1;
    md.mass = rb.mass;
    md.I *= ratio;
    b->SetMassData(&md);
    rb.appliedMass_ = rb.mass;
  }
}

void PhysicsWorld::fixedStep(float dt) {
  buildPending();
  for (auto* rb : bodies_) {
    b2Body* b = rb->body_;
    SceneObject& o = rb->object();
    syncBody(*rb);
    if (o.transformVersion() != rb->syncedVersion_) {
      b->SetTransform(toB2(o.position()), o.rotation() * kDegToRad);
      b->SetAwake(true);
      rb->syncedVersion_ = o.transformVersion();
    }
    if (rb->force_ != Vec2{}) b->ApplyForceToCenter(toB2(rb->force_), true);
    if (rb->torque_ != 0) b->ApplyTorque(rb->torque_ * kDegToRad, true);
    rb->force_ = {};
    rb->torque_ = 0;
    rb->frozenPos_ = fromB2(b->GetPosition());
    if (rb->freezePositionX || rb->freezePositionY) {
      b2Vec2 v = b->GetLinearVelocity();
      if (rb->freezePositionX) v.x = 0;
      if (rb->freezePositionY) v.y = 0;
      b->SetLinearVelocity(v);
    }
  }
  for (auto* c : colliders_)
    if (c->ownBody_ && c->object().transformVersion() != c->syncedVersion_) {
      c->ownBody_->SetTransform(toB2(c->object().position()), c->object().rotation() * kDegToRad);
      c->syncedVersion_ = c->object().transformVersion();
    }

  world_->Step(dt, 8, 3);
  ++steps_;

  for (auto* rb : bodies_) {
    b2Body* b = rb->body_;
    if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
    b2Vec2 p = b->GetPosition();
    if (rb->freezePositionX || rb->freezePositionY) {
      if (rb->freezePositionX) p.x = rb->frozenPos_.x;
      if (rb->freezePositionY) p.y = rb->frozenPos_.y;
      b->SetTransform(p, b->GetAngle());
    }
    SceneObject& o = rb->object();
    o.setPosition(fromB2(p));
    o.setRotation(b->GetAngle() * kRadToDeg);
    rb->syncedVersion_ = o.transformVersion();
  }
  dispatch();
}

void PhysicsWorld::deliverCollision(Collider& self, Collider& other, Vec2 point, Vec2 normalToSelf, Vec2 relVel,
                                    int points, int kind) {
  Collision col{&self, &other, &other.object(), point, normalToSelf, relVel, points};
  auto send = [&](SceneObject& target) {
    const auto& comps = target.components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Component& k = *comps[i];
      if (!k.started() || !k.isActiveAndEnabled()) continue;
      if (kind == kEnter)
        k.collisionEnter(col);
      else if (kind == kStay)
        k.collisionStay(col);
      else
        k.collisionExit(col);
    }
  };
  send(self.object());
  if (self.body_ && &self.body_->object() != &self.object()) send(self.body_->object());
}

void PhysicsWorld::deliverTrigger(Collider& self, Collider& other, bool enter) {
  auto send = [&](SceneObject& target) {
    const auto& comps = target.components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Component& k = *comps[i];
      if (!k.started() || !k.isActiveAndEnabled()) continue;
      if (enter)
        k.triggerEnter(other);
      else
        k.triggerExit(other);
    }
  };
  send(self.object());
  if (self.body_ && &self.body_->object() != &self.object()) send(self.body_->object());
}

void PhysicsWorld::dispatch() {
  // Handlers may remove colliders (which prunes events_), so walk by index over a stable copy count.
  for (size_t i = 0; i < events_.size(); ++i) {
    const Contact e = events_[i];
    const bool trigger = e.a->isTrigger || e.b->isTrigger;
    if (trigger) {
      deliverTrigger(*e.a, *e.b, e.begin);
      deliverTrigger(*e.b, *e.a, e.begin);
    } else {
      const int kind = e.begin ? kEnter : kExit;
      deliverCollision(*e.a, *e.b, e.point, -e.normal, e.relVel, e.points, kind);
      deliverCollision(*e.b, *e.a, e.point, e.normal, -e.relVel, e.points, kind);
    }
  }
  events_.clear();
  // Every touching pair, after every step.
  for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) continue;
    Collider* a = colliderOf(fa);
    Collider* b = colliderOf(fb);
    if (!a || !b) continue;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const int n = c->GetManifold()->pointCount;
    const b2Vec2 p = n > 0 ? wm.points[0] : fa->GetBody()->GetPosition();
    const Vec2 rel = fromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(p) - fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
    deliverCollision(*a, *b, fromB2(p), -fromB2(wm.normal), rel, n, kStay);
    deliverCollision(*b, *a, fromB2(p), fromB2(wm.normal), -rel, n, kStay);
  }
}

void PhysicsWorld::objectDestroyed(SceneObject&) {}

}  // namespace eng
