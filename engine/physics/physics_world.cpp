#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/convex_hull.h"
#include "engine/physics/rigid_body.h"

namespace eng {

namespace {

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

b2BodyType toB2(RigidBody::Type t) {
  switch (t) {
    case RigidBody::Type::Dynamic:
      return b2_dynamicBody;
    case RigidBody::Type::Kinematic:
      return b2_kinematicBody;
    case RigidBody::Type::Static:
      return b2_staticBody;
  }
  return b2_dynamicBody;
}

// Changes whenever a transform on the chain from `o` up to `stop` (excluded) is written, or the
// chain is re-parented. Versions only grow, so comparing stamps is enough to notice game code's
// moves without comparing positions.
std::uint64_t chainStamp(const SceneObject* o, const SceneObject* stop) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (; o && o != stop; o = o->parent()) {
    mix(reinterpret_cast<std::uintptr_t>(o));
    mix(o->transformVersion());
  }
  mix(reinterpret_cast<std::uintptr_t>(o));
  return h;
}

// Inertia per kilogram of a disc one unit across, for a body with no solid shape: without some
// inertia Box2D would never let it turn.
constexpr float kLoneInertiaPerKg = 0.5f * 0.5f * 0.5f;
constexpr float kMinMass = 1e-4f;

}  // namespace

struct PhysicsWorld::Listener : b2ContactListener {
  PhysicsWorld* w = nullptr;
  void BeginContact(b2Contact* c) override { w->beginContact(c); }
  void EndContact(b2Contact* c) override { w->endContact(c); }
  void PreSolve(b2Contact* c, const b2Manifold*) override { w->preSolve(c); }
};

PhysicsWorld::PhysicsWorld(Engine& e)
    : engine_(e),
      listener_(std::make_unique<Listener>()),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
  listener_->w = this;
  world_->SetContactListener(listener_.get());
  touches_.reserve(64);
  events_.reserve(128);
}

PhysicsWorld::~PhysicsWorld() {
  // The engine frees every object before its systems, so these lists are normally empty; a
  // component left behind must not keep handles into the freed world.
  for (auto* c : colliders_) {
    if (!c) continue;
    c->fixtures_.clear();
    c->ownBody_ = nullptr;
    c->body_ = nullptr;
    c->registered_ = c->built_ = false;
  }
  for (auto* rb : bodies_) {
    if (!rb) continue;
    rb->attached_.clear();
    rb->body_ = nullptr;
    rb->lock_ = nullptr;
    rb->world_ = nullptr;
  }
  muted_ = true;
  world_->SetContactListener(nullptr);
}

Vec2 PhysicsWorld::gravity() const { return fromB2(world_->GetGravity()); }
void PhysicsWorld::setGravity(Vec2 g) { world_->SetGravity(toB2(g)); }

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount() - (ground_ ? 1 : 0); }

b2Body* PhysicsWorld::ground() {
  if (!ground_) {
    b2BodyDef def;
    ground_ = world_->CreateBody(&def);
  }
  return ground_;
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::addBody(RigidBody& rb) {
  SceneObject& o = rb.object();
  b2BodyDef def;
  def.type = toB2(rb.type);
  def.position = toB2(o.position());
  def.angle = o.rotation() * kDegToRad;
  def.linearVelocity = toB2(rb.startVelocity_);
  def.angularVelocity = rb.startAngularVelocity_ * kDegToRad;
  def.gravityScale = rb.gravityScale;
  def.linearDamping = rb.linearDrag;
  def.angularDamping = rb.angularDrag;
  def.fixedRotation = rb.freezeRotation;
  def.bullet = rb.bullet;
  def.enabled = rb.simulated_ && rb.isActiveAndEnabled();
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
  rb.body_ = world_->CreateBody(&def);
  rb.world_ = this;
  rb.applied_ = rb.authored();
  rb.stamp_ = chainStamp(&o, nullptr);
  rb.index_ = bodies_.size();
  bodies_.push_back(&rb);
  // Colliders created before this body, on its object or below it, join it, in the order they were
  // created. Only this object's subtree can hold them.
  joinBuf_.clear();
  walkBuf_.clear();
  walkBuf_.push_back(&o);
  while (!walkBuf_.empty()) {
    SceneObject* at = walkBuf_.back();
    walkBuf_.pop_back();
    for (const auto& comp : at->components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->registered_ && c->body_ != &rb)
        if (nearestBody(*c) == &rb) joinBuf_.push_back(c);
    for (SceneObject* ch : at->children()) walkBuf_.push_back(ch);
  }
  std::sort(joinBuf_.begin(), joinBuf_.end(),
            [](const Collider* a, const Collider* b) { return a->index_ < b->index_; });
  for (Collider* c : joinBuf_) {
    dropShapes(*c);
    buildShapes(*c);
  }
  updateMass(rb);
  updateLock(rb);
  // A body that moves is drawn between its step poses (a static one never moves).
  if (rb.type != RigidBody::Type::Static) engine_.drawnPoses().add(o);
}

void PhysicsWorld::removeBody(RigidBody& rb) {
  if (!rb.body_) return;
  const bool wasMuted = muted_;
  muted_ = true;
  detachAll(rb);
  world_->DestroyBody(rb.body_);  // its joint goes with it
  ++staticsVersion_;
  muted_ = wasMuted;
  rb.body_ = nullptr;
  rb.lock_ = nullptr;
  rb.world_ = nullptr;
  bodies_[rb.index_] = nullptr;
  holes_ = true;
}

void PhysicsWorld::detachAll(RigidBody& rb) {
  while (!rb.attached_.empty()) {
    Collider* c = rb.attached_.back();
    rb.attached_.pop_back();
    forget(*c);
    c->fixtures_.clear();  // freed with the body
    c->body_ = nullptr;
    c->built_ = false;
    c->stamp_ = 0;  // a collider that lives on finds its new body at the next step
  }
}

void PhysicsWorld::attach(Collider& c, RigidBody* rb) {
  if (c.body_ == rb) return;
  if (RigidBody* old = c.body_) {
    Collider* last = old->attached_.back();
    old->attached_[c.attachedAt_] = last;
    last->attachedAt_ = c.attachedAt_;
    old->attached_.pop_back();
  }
  c.body_ = rb;
  if (rb) {
    c.attachedAt_ = rb->attached_.size();
    rb->attached_.push_back(&c);
  }
}

void PhysicsWorld::compactLists() {
  if (!holes_) return;
  std::erase(bodies_, nullptr);
  std::erase(colliders_, nullptr);
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index_ = i;
  for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->index_ = i;
  holes_ = false;
}

bool PhysicsWorld::authoredChanged(const RigidBody& rb) {
  // Compared as bytes: every body is checked every step. (A NaN field counts as applied once; a
  // zero that changed sign is applied again, to no effect.)
  static_assert(sizeof(RigidBody::Applied) == sizeof(int) + 4 * sizeof(float) + 4, "no padding");
  const RigidBody::Applied want = rb.authored();
  return std::memcmp(&want, &rb.applied_, sizeof want) != 0;
}

void PhysicsWorld::applyBody(RigidBody& rb) {
  b2Body* b = rb.body_;
  if (!b || !authoredChanged(rb)) return;
  const RigidBody::Applied want = rb.authored(), had = rb.applied_;
  rb.applied_ = want;
  if (rb.poseOwed_) rb.settlePose();  // Box2D re-files the body from its own pose
  if (want.type != had.type) {
    for (Collider* c : rb.attached_) endSensed(*c);
    b->SetType(toB2(want.type));  // its touches end and begin again
    ++staticsVersion_;
    if (want.type != RigidBody::Type::Static) engine_.drawnPoses().add(rb.object());
  }
  if (want.gravityScale != had.gravityScale) b->SetGravityScale(want.gravityScale);
  if (want.linearDrag != had.linearDrag) b->SetLinearDamping(want.linearDrag);
  if (want.angularDrag != had.angularDrag) b->SetAngularDamping(want.angularDrag);
  if (want.bullet != had.bullet) b->SetBullet(want.bullet);
  if (want.type != had.type || want.mass != had.mass) updateMass(rb);
  if (want.type != had.type || want.freezePositionX != had.freezePositionX ||
      want.freezePositionY != had.freezePositionY || want.freezeRotation != had.freezeRotation)
    updateLock(rb);
  if (want.gravityScale != had.gravityScale) b->SetAwake(true);
}

void PhysicsWorld::updateMass(RigidBody& rb) {
  b2Body* b = rb.body_;
  if (!b || b->GetType() != b2_dynamicBody) return;
  const float mass = std::max(rb.mass, kMinMass);
  float area = 0;  // the mass the solid shapes would have at density 1
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    if (f->IsSensor()) continue;
    b2MassData md;
    f->GetShape()->ComputeMass(&md, 1.0f);
    area += md.mass;
  }
  const float density = area > 0 ? mass / area : 0;
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(f->IsSensor() ? 0 : density);
  b->ResetMassData();
  if (area <= 0) {
    b2MassData md;
    md.mass = mass;
    md.center.SetZero();
    md.I = mass * kLoneInertiaPerKg;
    b->SetMassData(&md);
  }
}

void PhysicsWorld::updateLock(RigidBody& rb) {
  b2Body* b = rb.body_;
  if (!b) return;
  if (rb.lock_) {
    world_->DestroyJoint(rb.lock_);
    rb.lock_ = nullptr;
  }
  if (b->IsFixedRotation() != rb.freezeRotation) b->SetFixedRotation(rb.freezeRotation);
  if (b->GetType() != b2_dynamicBody || (!rb.freezePositionX && !rb.freezePositionY)) return;
  // A joint to the ground holds the frozen axes inside the solver, so contacts push against the
  // constraint instead of moving the body and having it snapped back afterwards.
  const b2Vec2 at = b->GetPosition();
  if (rb.freezePositionX && rb.freezePositionY) {
    b2RevoluteJointDef d;
    d.Initialize(ground(), b, at);
    rb.lock_ = world_->CreateJoint(&d);
  } else {
    b2WheelJointDef d;  // free along the axis, no spring: a plain slider that still lets the body turn
    d.Initialize(ground(), b, at, rb.freezePositionX ? b2Vec2(0, 1) : b2Vec2(1, 0));
    rb.lock_ = world_->CreateJoint(&d);
  }
  b2Vec2 v = b->GetLinearVelocity();
  if (rb.freezePositionX) v.x = 0;
  if (rb.freezePositionY) v.y = 0;
  b->SetLinearVelocity(v);
}

// ---------------------------------------------------------------- colliders

RigidBody* PhysicsWorld::nearestBody(const Collider& c) const {
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->body_) return rb;
  return nullptr;
}

void PhysicsWorld::addCollider(Collider& c) {
  c.index_ = colliders_.size();
  colliders_.push_back(&c);
  c.registered_ = true;
  buildShapes(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (!c.registered_) return;
  const bool wasMuted = muted_;
  muted_ = true;
  forget(c);
  dropShapes(c);
  muted_ = wasMuted;
  c.registered_ = false;
  attach(c, nullptr);
  colliders_[c.index_] = nullptr;
  holes_ = true;
}

void PhysicsWorld::rebuildCollider(Collider& c) {
  if (!c.registered_) return;
  dropShapes(c);
  buildShapes(c);
}

void PhysicsWorld::forget(const Collider& c) {
  std::erase_if(touches_, [&](const Touch& t) { return t.a == &c || t.b == &c; });
  std::erase_if(sensedTouches_, [&](const Touch& t) { return t.a == &c || t.b == &c; });
  std::erase_if(events_, [&](const Event& e) { return e.a == &c || e.b == &c; });
}

void PhysicsWorld::dropShapes(Collider& c) {
  endSensed(c);  // as Box2D ends the touches of the fixtures it frees
  ++staticsVersion_;
  if (c.ownBody_) {
    world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  } else if (c.body_ && c.body_->body_) {
    for (b2Fixture* f : c.fixtures_) c.body_->body_->DestroyFixture(f);
  }
  const bool had = !c.fixtures_.empty();
  c.fixtures_.clear();
  c.built_ = false;
  if (had && c.body_) updateMass(*c.body_);
}

void PhysicsWorld::buildShapes(Collider& c) {
  SceneObject& o = c.object();
  attach(c, nearestBody(c));
  const SceneObject& host = c.body_ ? c.body_->object() : o;
  c.stamp_ = chainStamp(&o, c.body_ ? &host : nullptr);
  if (!c.isActiveAndEnabled()) return;  // joins when it is active again
  c.built_ = true;

  float radius = 0;
  outline_.clear();
  c.shape(outline_, radius);
  // Shape points from the collider's object space into the body's (unscaled) space.
  const Vec2 hostPos = host.position();
  const float hostRot = host.rotation();
  auto toBody = [&](Vec2 local) { return rotate(o.transformPoint(local + c.offset) - hostPos, -hostRot); };

  b2CircleShape circle;
  if (outline_.empty()) {
    const Vec2 s = o.lossyScale();
    circle.m_radius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    circle.m_p = toB2(toBody({0, 0}));
    if (!(circle.m_radius >= b2_linearSlop)) {
      logf("Collider on '{}': circle radius {} is too small; it has no shape", o.name(), circle.m_radius);
      return;
    }
  } else {
    const size_t given = outline_.size();
    for (Vec2& p : outline_) p = toBody(p);
    // Box2D would quietly take the hull and replace a degenerate one by a unit box; do it here,
    // where the problem can be reported.
    convexHull(outline_, 0.5f * b2_linearSlop);
    if (outline_.size() < 3 || doubleArea(outline_) < 2 * b2_linearSlop * b2_linearSlop) {
      logf("Collider on '{}': its outline encloses no area; it has no shape", o.name());
      return;
    }
    if (outline_.size() < given)
      logf("Collider on '{}': {} of its {} points are not on a convex outline; using their hull", o.name(),
           given - outline_.size(), given);
  }

  b2Body* body = c.body_ ? c.body_->body_ : nullptr;
  if (!body) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = toB2(hostPos);
    def.angle = hostRot * kDegToRad;
    body = c.ownBody_ = world_->CreateBody(&def);
  }
  ++staticsVersion_;
  b2FixtureDef fd;
  fd.friction = c.friction;
  fd.restitution = c.bounciness;
  fd.isSensor = c.isTrigger;
  fd.filter.categoryBits = c.layer;
  fd.filter.maskBits = c.meets;
  fd.density = 0;  // set from the body's mass below
  fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
  if (outline_.empty()) {
    fd.shape = &circle;
    c.fixtures_.push_back(body->CreateFixture(&fd));
  } else {
    // A fan of convex pieces of at most b2_maxPolygonVertices corners, all sharing the first point.
    const int n = static_cast<int>(outline_.size());
    b2PolygonShape poly;
    b2Vec2 v[b2_maxPolygonVertices];
    for (int start = 1; start < n - 1;) {
      const int end = std::min(start + b2_maxPolygonVertices - 2, n - 1);
      int k = 0;
      v[k++] = toB2(outline_[0]);
      for (int i = start; i <= end; ++i) v[k++] = toB2(outline_[static_cast<size_t>(i)]);
      start = end;
      poly.Set(v, k);
      fd.shape = &poly;
      c.fixtures_.push_back(body->CreateFixture(&fd));
    }
  }
  if (c.body_) updateMass(*c.body_);
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::fixedStep(float dt) {
  syncBeforeStep(dt);
  ++steps_;
  sense();
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  writeBack();
  dispatch();
}

void PhysicsWorld::syncBeforeStep(float dt) {
  compactLists();
  // Bodies first: colliders rebuilt below are placed relative to their body's object.
  for (size_t i = 0; i < bodies_.size(); ++i) syncBody(*bodies_[i], dt);
  for (size_t i = 0; i < colliders_.size(); ++i) syncCollider(*colliders_[i]);
}

void PhysicsWorld::syncBody(RigidBody& rb, float dt) {
  b2Body* b = rb.body_;
  const bool live = rb.simulated_ && rb.isActiveAndEnabled();
  if (!live) {
    // Leaving ends its touches with exits: those Box2D keeps (SetEnabled), and those it senses.
    if (rb.sensed_ || b->IsEnabled())
      for (Collider* c : rb.attached_) endSensed(*c);
    if (rb.poseOwed_) rb.settlePose();
    rb.sensed_ = false;
    if (b->IsEnabled()) {
      b->SetEnabled(false);
      ++staticsVersion_;
    }
    rb.force_ = {};
    rb.torque_ = 0;
    return;
  }
  if (authoredChanged(rb)) applyBody(rb);
  SceneObject& o = rb.object();
  const bool sensed = sensesOnly(rb);
  const bool entering = sensed && !rb.sensed_;
  if (sensed != rb.sensed_) {
    // Its touches end with exits and begin again in this step, sensed or from Box2D.
    if (rb.sensed_)
      for (Collider* c : rb.attached_) endSensed(*c);
    if (rb.poseOwed_) rb.settlePose();  // Box2D carries it on from where it was put
    rb.sensed_ = sensed;
  }
  if (b->IsEnabled() == sensed) {
    b->SetEnabled(!sensed);
    ++staticsVersion_;
  }
  if (sensed) {
    put(rb, entering, dt);
    return;
  }
  const std::uint64_t stamp = chainStamp(&o, nullptr);
  if (rb.placed && !rb.lock_ && b->GetType() == b2_dynamicBody) {
    const bool moved = stamp != rb.stamp_;
    rb.stamp_ = stamp;
    rb.force_ = {};
    rb.torque_ = 0;
    if (carry(*b, o, moved, dt)) return;
    // Too far to carry: it is put there, and stands there.
    b->SetTransform(toB2(o.position()), o.rotation() * kDegToRad);
    carry(*b, o, false, dt);
    b->SetAwake(true);
    engine_.drawnPoses().snap(o);
    return;
  }
  if (stamp != rb.stamp_) {
    rb.stamp_ = stamp;
    b->SetTransform(toB2(o.position()), o.rotation() * kDegToRad);
    if (b->GetType() == b2_staticBody) ++staticsVersion_;
    b->SetAwake(true);
    engine_.drawnPoses().snap(o);  // a teleport, also one made in a fixedUpdate(): no glide to it
    if (rb.lock_) updateLock(rb);  // frozen axes hold the new place
  }
  if (rb.force_ != Vec2{}) b->ApplyForceToCenter(toB2(rb.force_), true);
  if (rb.torque_ != 0) b->ApplyTorque(rb.torque_, true);
  rb.force_ = {};
  rb.torque_ = 0;
}

bool PhysicsWorld::sensesOnly(const RigidBody& rb) const {
  if (!rb.placed || rb.lock_ || rb.body_->GetType() != b2_dynamicBody) return false;
  for (const Collider* c : rb.attached_)
    if (!c->isTrigger) return false;
  return true;
}

void PhysicsWorld::put(RigidBody& rb, bool entering, float dt) {
  rb.force_ = {};
  rb.torque_ = 0;
  b2Body& b = *rb.body_;
  SceneObject& o = rb.object();
  if (entering) {
    // It goes on from where Box2D had it.
    const b2Transform& xf = b.GetTransform();
    rb.sensedPos_ = fromB2(xf.p);
    rb.sensedAngle_ = b.GetAngle();
    rb.sensedAxis_ = {xf.q.c, xf.q.s};
  }
  const std::uint64_t stamp = chainStamp(&o, nullptr);
  if (stamp == rb.stamp_ && !entering) {
    if (b.GetLinearVelocity() != b2Vec2_zero) b.SetLinearVelocity(b2Vec2_zero);
    if (b.GetAngularVelocity() != 0) b.SetAngularVelocity(0);
    return;
  }
  rb.stamp_ = stamp;
  // Its velocity is the pace of the placing, as if it had been carried there.
  const Vec2 pos = o.position();
  const float angle = o.rotation() * kDegToRad;
  const Vec2 axis = o.rotationAxis();    // the same sine and cosine as b2Rot(angle), already at hand
  b2Vec2 d = toB2(pos - rb.sensedPos_);  // of its centre
  if (const b2Vec2 lc = b.GetLocalCenter(); lc != b2Vec2_zero) {
    b2Rot now, was;
    now.c = axis.x, now.s = axis.y;
    was.c = rb.sensedAxis_.x, was.s = rb.sensedAxis_.y;
    d += b2Mul(now, lc) - b2Mul(was, lc);
  }
  float turn = angle - rb.sensedAngle_;
  if (std::abs(turn) > b2_pi) turn -= 2 * b2_pi * std::floor(turn / (2 * b2_pi) + 0.5f);
  const bool within =
      d.LengthSquared() <= kCarryReach * kCarryReach && std::abs(turn) <= kCarryTurn * kDegToRad;
  // Out of Box2D's simulation the body needs no Box2D pose to be tested: it is kept here, and
  // handed to Box2D's body only when someone looks at it (RigidBody::body()).
  rb.sensedPos_ = pos;
  rb.sensedAngle_ = angle;
  rb.sensedAxis_ = axis;
  rb.poseOwed_ = true;
  b.SetLinearVelocity(within ? (1 / dt) * d : b2Vec2_zero);
  b.SetAngularVelocity(within ? turn / dt : 0);
  if (!within) engine_.drawnPoses().snap(o);
}

b2Transform PhysicsWorld::sensedPose(const RigidBody& rb) {
  b2Transform xf;
  xf.p = toB2(rb.sensedPos_);
  xf.q.c = rb.sensedAxis_.x;
  xf.q.s = rb.sensedAxis_.y;
  return xf;
}

b2Transform PhysicsWorld::poseOf(const b2Body& b) {
  const auto* rb = reinterpret_cast<const RigidBody*>(const_cast<b2Body&>(b).GetUserData().pointer);
  return rb && rb->sensed_ ? sensedPose(*rb) : b.GetTransform();
}

bool PhysicsWorld::carry(b2Body& b, const SceneObject& o, bool moved, float dt) {
  // The velocities set here are what the step's integration leaves after gravity and drag, so
  // that the body's centre ends the step where the object's pose puts it.
  const float angle = o.rotation() * kDegToRad;
  b2Vec2 d{0, 0};
  float turn = 0;
  if (moved) {
    const b2Vec2 centre = toB2(o.position()) + b2Mul(b2Rot(angle), b.GetLocalCenter());
    d = centre - b.GetWorldCenter();
    // The short way round. The body's angle runs on past whole turns while a placed rotation may
    // wrap, so this is mostly a wrap: rounding is cheaper than std::remainder.
    turn = angle - b.GetAngle();
    if (std::abs(turn) > b2_pi) turn -= 2 * b2_pi * std::floor(turn / (2 * b2_pi) + 0.5f);
    if (d.LengthSquared() > kCarryReach * kCarryReach || std::abs(turn) > kCarryTurn * kDegToRad)
      return false;
  }
  const b2Vec2 pull = (dt * b.GetGravityScale()) * world_->GetGravity();
  b.SetLinearVelocity((1 + dt * b.GetLinearDamping()) / dt * d - pull);
  b.SetAngularVelocity((1 + dt * b.GetAngularDamping()) / dt * turn);
  if (moved) b.SetAwake(true);
  return true;
}

void PhysicsWorld::syncCollider(Collider& c) {
  const SceneObject* host = c.body_ ? &c.body_->object() : nullptr;
  // On its body's own object nothing lies between them to move: its stamp stands as built.
  const std::uint64_t stamp = host == &c.object() ? c.stamp_ : chainStamp(&c.object(), host);
  if (stamp != c.stamp_) {
    if (c.ownBody_ && !nearestBody(c)) {
      // A lone collider that game code moved: its static body follows.
      c.stamp_ = stamp;
      const SceneObject& o = c.object();
      c.ownBody_->SetTransform(toB2(o.position()), o.rotation() * kDegToRad);
      ++staticsVersion_;
    } else {
      // Moved relative to its body, re-parented, or its body is gone: build it anew.
      dropShapes(c);
      buildShapes(c);
      return;
    }
  }
  if (c.isActiveAndEnabled() != c.built_) {
    dropShapes(c);
    buildShapes(c);
  }
}

void PhysicsWorld::writeBack() {
  // Creation order puts a parent's body before a child's, so a nested body is written after the
  // body that carries its parent and keeps its own world pose.
  for (auto* rb : bodies_) {
    if (!rb) continue;  // removed by a hook of this step
    b2Body* b = rb->body_;
    if (!b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    if (rb->placed && !rb->lock_ && b->GetType() == b2_dynamicBody) continue;  // the object leads
    SceneObject& o = rb->object();
    o.setPose(fromB2(b->GetPosition()), b->GetAngle() * kRadToDeg);
    rb->stamp_ = chainStamp(&o, nullptr);
  }
}

// ---------------------------------------------------------------- contacts

PhysicsWorld::Touch* PhysicsWorld::findTouch(const Collider* a, const Collider* b) {
  for (auto& t : touches_)
    if ((t.a == a && t.b == b) || (t.a == b && t.b == a)) return &t;
  return nullptr;
}

void PhysicsWorld::capture(Touch& t, b2Contact* contact) const {
  const int n = contact->GetManifold()->pointCount;
  if (n == 0) return;
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider* ca = colliderOf(fa);
  Collider* cb = colliderOf(fb);
  const b2Vec2 p = wm.points[0];
  const Vec2 va = fromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
  const Vec2 vb = fromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(p));
  const Vec2 aToB = fromB2(wm.normal);  // Box2D's normal points from fixture A to fixture B
  Collision& ofA = ca == t.a ? t.viewA : t.viewB;
  Collision& ofB = ca == t.a ? t.viewB : t.viewA;
  const Vec2 ownA = fromB2(fa->GetBody()->GetLinearVelocity());
  const Vec2 ownB = fromB2(fb->GetBody()->GetLinearVelocity());
  ofA = {ca, cb, &cb->object(), fromB2(p), -aToB, vb - va, ownA, n};
  ofB = {cb, ca, &ca->object(), fromB2(p), aToB, va - vb, ownB, n};
  t.captured = steps_;
}

void PhysicsWorld::beginContact(b2Contact* contact) {
  if (muted_) return;
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider* a = colliderOf(fa);
  Collider* b = colliderOf(fb);
  if (!a || !b) return;
  if (Touch* t = findTouch(a, b)) {
    ++t->pieces;
    return;
  }
  Touch t{a, b, 1, fa->IsSensor() || fb->IsSensor(), steps_, -1, {}, {}};
  t.viewA = {a, b, &b->object(), {}, {}, {}, {}, 0};
  t.viewB = {b, a, &a->object(), {}, {}, {}, {}, 0};
  // Box2D calls this before the solver has touched the velocities: the impact as it arrives.
  if (!t.trigger) capture(t, contact);
  touches_.push_back(t);
  events_.push_back({t.trigger ? Kind::TriggerEnter : Kind::Enter, a, b, t.viewA, t.viewB});
}

void PhysicsWorld::preSolve(b2Contact* contact) {
  if (muted_) return;
  Touch* t = findTouch(colliderOf(contact->GetFixtureA()), colliderOf(contact->GetFixtureB()));
  if (t && t->captured != steps_) capture(*t, contact);
}

void PhysicsWorld::endContact(b2Contact* contact) {
  if (muted_) return;
  Touch* t = findTouch(colliderOf(contact->GetFixtureA()), colliderOf(contact->GetFixtureB()));
  if (!t || --t->pieces > 0) return;
  Event e{t->trigger ? Kind::TriggerExit : Kind::Exit, t->a, t->b, t->viewA, t->viewB};
  const bool aFirst = colliderOf(contact->GetFixtureA()) == t->a;
  const b2Body* ba = contact->GetFixtureA()->GetBody();
  const b2Body* bb = contact->GetFixtureB()->GetBody();
  const Vec2 own = fromB2((aFirst ? ba : bb)->GetLinearVelocity());    // t->a's body
  const Vec2 other = fromB2((aFirst ? bb : ba)->GetLinearVelocity());  // t->b's body
  for (Collision* v : {&e.viewA, &e.viewB}) {
    v->point = {};
    v->normal = {};
    v->pointCount = 0;
  }
  e.viewA.relativeVelocity = other - own;
  e.viewB.relativeVelocity = own - other;
  e.viewA.velocity = own;
  e.viewB.velocity = other;
  touches_.erase(touches_.begin() + (t - touches_.data()));
  events_.push_back(e);
}

// ---------------------------------------------------------------- sensed bodies

void PhysicsWorld::sense() {
  // Bodies out of Box2D have no boxes in its broadphase. Each one's shapes are tested, as Box2D
  // tests a trigger's pair, against the static shapes near it (looked for in the broadphase again
  // only when it leaves the box they were looked for in, or static shapes came, went or moved),
  // the shapes of bodies that move by themselves, and the other sensed bodies.
  found_.clear();
  sensing_.clear();
  std::uint16_t allLayers = 0, allMeets = 0;  // of every sensed body
  for (RigidBody* rb : bodies_) {
    if (!rb || !rb->sensed_) continue;
    Sensing s{rb, 0, 0};
    for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext()) {
      s.layers |= f->GetFilterData().categoryBits;
      s.meets |= f->GetFilterData().maskBits;
    }
    if (s.layers == 0) continue;
    sensing_.push_back(s);
    allLayers |= s.layers;
    allMeets |= s.meets;
  }
  if (sensing_.empty() && sensedTouches_.empty()) return;
  moving_.clear();
  for (RigidBody* rb : bodies_)
    if (rb && !rb->sensed_ && rb->body_->IsEnabled() && rb->body_->GetType() != b2_staticBody)
      for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext()) {
        const b2Filter& k = f->GetFilterData();
        if ((allMeets & k.categoryBits) && (k.maskBits & allLayers)) moving_.push_back(f);  // meets one
      }

  for (size_t i = 0; i < sensing_.size(); ++i) {
    const Sensing& s = sensing_[i];
    RigidBody& rb = *s.rb;
    b2Body* b = rb.body_;
    // The box of all its shapes (it has one at least: it has layers).
    b2Fixture* shapes = b->GetFixtureList();
    const b2Transform xf = sensedPose(rb);
    auto boxOf = [&xf](const b2Shape& shape, b2AABB& out) {
      if (shape.GetType() != b2Shape::e_circle) return shape.ComputeAABB(&out, xf, 0);
      // A copy's touch area: Box2D's arithmetic for a circle, without the virtual call.
      const auto& c = static_cast<const b2CircleShape&>(shape);
      const b2Vec2 p = xf.p + b2Mul(xf.q, c.m_p);
      out.lowerBound.Set(p.x - c.m_radius, p.y - c.m_radius);
      out.upperBound.Set(p.x + c.m_radius, p.y + c.m_radius);
    };
    b2AABB box;
    boxOf(*shapes->GetShape(), box);
    for (b2Fixture* f = shapes->GetNext(); f; f = f->GetNext()) {
      b2AABB one;
      boxOf(*f->GetShape(), one);
      box.Combine(one);
    }
    if (rb.nearVersion_ != staticsVersion_ ||
        !(rb.nearLo_.x <= box.lowerBound.x && rb.nearLo_.y <= box.lowerBound.y &&
          box.upperBound.x <= rb.nearHi_.x && box.upperBound.y <= rb.nearHi_.y))
      findNear(s, box);
    for (b2Fixture* g : rb.near_) {
      if (!b2TestOverlap(g->GetAABB(0), box)) continue;  // the looked-ahead box holds more than meets it
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        if (overlap(*f, *g)) found(colliderOf(f), colliderOf(g));
    }
    for (b2Fixture* g : moving_) {
      if (!b2TestOverlap(g->GetAABB(0), box)) continue;
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        if (overlap(*f, *g)) found(colliderOf(f), colliderOf(g));
    }
    if (!(s.meets & allLayers) || !(allMeets & s.layers)) continue;  // meets no other sensed body
    for (size_t j = i + 1; j < sensing_.size(); ++j) {
      const Sensing& t = sensing_[j];
      if (!(s.meets & t.layers) || !(t.meets & s.layers)) continue;
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        for (b2Fixture* g = t.rb->body_->GetFixtureList(); g; g = g->GetNext())
          if (overlap(*f, *g)) found(colliderOf(f), colliderOf(g));
    }
  }

  // What was found against what was touching: exits first, then enters, each in the order found.
  for (const Found& f : found_) {
    Touch* t = nullptr;
    for (Touch& u : sensedTouches_)
      if ((u.a == f.a && u.b == f.b) || (u.a == f.b && u.b == f.a)) t = &u;
    if (t) {
      t->pieces = f.pieces;
      t->captured = steps_;
      continue;
    }
    Touch n{f.a, f.b, f.pieces, true, steps_, steps_, {}, {}};
    n.viewA = {f.a, f.b, &f.b->object(), {}, {}, {}, {}, 0};
    n.viewB = {f.b, f.a, &f.a->object(), {}, {}, {}, {}, 0};
    sensedTouches_.push_back(n);
  }
  std::erase_if(sensedTouches_, [&](const Touch& t) {
    if (t.captured == steps_) return false;
    events_.push_back({Kind::TriggerExit, t.a, t.b, t.viewA, t.viewB});
    return true;
  });
  for (const Touch& t : sensedTouches_)
    if (t.since == steps_) events_.push_back({Kind::TriggerEnter, t.a, t.b, t.viewA, t.viewB});
}

void PhysicsWorld::findNear(const Sensing& s, const b2AABB& box) {
  struct Near : b2QueryCallback {
    const Sensing* s = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      const b2Filter& k = f->GetFilterData();
      if (f->GetBody()->GetType() == b2_staticBody && (s->meets & k.categoryBits) &&
          (k.maskBits & s->layers) && colliderOf(f))
        s->rb->near_.push_back(f);
      return true;
    }
  };
  RigidBody& rb = *s.rb;
  // Ahead of it, as far as it goes at its pace in kNearAhead seconds: a racer crosses a margin all
  // round in a few steps, and each look costs a walk of the broadphase.
  const b2Vec2 margin(kNearMargin, kNearMargin);
  b2Vec2 ahead = kNearAhead * rb.body_->GetLinearVelocity();
  ahead.x = std::clamp(ahead.x, -kNearAheadMax, kNearAheadMax);
  ahead.y = std::clamp(ahead.y, -kNearAheadMax, kNearAheadMax);
  b2AABB wide;
  wide.lowerBound = box.lowerBound - margin + b2Min(ahead, b2Vec2_zero);
  wide.upperBound = box.upperBound + margin + b2Max(ahead, b2Vec2_zero);
  rb.nearLo_ = fromB2(wide.lowerBound);
  rb.nearHi_ = fromB2(wide.upperBound);
  rb.nearVersion_ = staticsVersion_;
  rb.near_.clear();
  Near q;
  q.s = &s;
  world_->QueryAABB(&q, wide);
}

bool PhysicsWorld::overlap(const b2Fixture& own, const b2Fixture& other) const {
  // Box2D's default filter (this world sets no groups) and its test of a pair with a trigger.
  const b2Filter& fa = own.GetFilterData();
  const b2Filter& fb = other.GetFilterData();
  if (!(fa.maskBits & fb.categoryBits) || !(fb.maskBits & fa.categoryBits)) return false;
  if (!colliderOf(const_cast<b2Fixture*>(&other))) return false;
  const b2Shape* sa = own.GetShape();
  const b2Shape* sb = other.GetShape();
  const b2Transform xa = poseOf(*own.GetBody());
  const b2Transform xb = poseOf(*other.GetBody());
  for (int i = 0, n = sb->GetChildCount(); i < n; ++i)
    if (b2TestOverlap(sa, 0, sb, i, xa, xb)) return true;
  return false;
}

void PhysicsWorld::found(Collider* a, Collider* b) {
  for (Found& f : found_)
    if (f.a == a && f.b == b) {
      ++f.pieces;
      return;
    }
  found_.push_back({a, b, 1});
}

void PhysicsWorld::endSensed(const Collider& c) {
  if (sensedTouches_.empty()) return;
  std::erase_if(sensedTouches_, [&](const Touch& t) {
    if (t.a != &c && t.b != &c) return false;
    if (!muted_) events_.push_back({Kind::TriggerExit, t.a, t.b, t.viewA, t.viewB});
    return true;
  });
}

void PhysicsWorld::dispatch() {
  for (const Touch& t : touches_)
    if (!t.trigger && t.since < steps_) events_.push_back({Kind::Stay, t.a, t.b, t.viewA, t.viewB});
  // Hooks may end touches (a body's type changed, a collider refreshed): those exits are appended
  // and delivered in this same pass. Each event is copied because the buffer may grow.
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event e = events_[i];
    deliver(e);
  }
  events_.clear();
}

void PhysicsWorld::deliver(const Event& e) {
  auto each = [](Collider& self, auto&& hook) {
    auto send = [&](SceneObject& target) {
      const auto& comps = target.components();
      for (size_t i = 0; i < comps.size(); ++i) {  // a hook may add components
        Component& k = *comps[i];
        if (k.started() && k.isActiveAndEnabled()) hook(k);
      }
    };
    send(self.object());
    if (self.body_ && &self.body_->object() != &self.object()) send(self.body_->object());
  };
  switch (e.kind) {
    case Kind::Enter:
      each(*e.a, [&](Component& k) { k.collisionEnter(e.viewA); });
      each(*e.b, [&](Component& k) { k.collisionEnter(e.viewB); });
      break;
    case Kind::Stay:
      each(*e.a, [&](Component& k) { k.collisionStay(e.viewA); });
      each(*e.b, [&](Component& k) { k.collisionStay(e.viewB); });
      break;
    case Kind::Exit:
      each(*e.a, [&](Component& k) { k.collisionExit(e.viewA); });
      each(*e.b, [&](Component& k) { k.collisionExit(e.viewB); });
      break;
    case Kind::TriggerEnter:
      each(*e.a, [&](Component& k) { k.triggerEnter(*e.b); });
      each(*e.b, [&](Component& k) { k.triggerEnter(*e.a); });
      break;
    case Kind::TriggerExit:
      each(*e.a, [&](Component& k) { k.triggerExit(*e.b); });
      each(*e.b, [&](Component& k) { k.triggerExit(*e.a); });
      break;
  }
}

void PhysicsWorld::objectDestroyed(SceneObject& o) {
  for (const auto& comp : o.components()) {
    if (auto* rb = dynamic_cast<RigidBody*>(comp.get()))
      removeBody(*rb);
    else if (auto* c = dynamic_cast<Collider*>(comp.get()))
      removeCollider(*c);
  }
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float maxDistance,
                                                bool hitTriggers) const {
  struct Closest : b2RayCastCallback {
    bool triggers = false;
    float length = 0;
    std::optional<RaycastHit> hit;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
      if (f->IsSensor() && !triggers) return -1;  // ignore it, look on
      hit = RaycastHit{colliderOf(f), fromB2(p), fromB2(n), fraction * length};
      return fraction;  // only nearer hits from now on
    }
  };
  const Vec2 dir = direction.normalized();
  if (!(maxDistance > 0) || dir == Vec2{}) return std::nullopt;
  Closest cb;
  cb.triggers = hitTriggers;
  cb.length = maxDistance;
  const b2Vec2 from = toB2(origin), to = toB2(origin + dir * maxDistance);
  world_->RayCast(&cb, from, to);
  if (hitTriggers) {
    // Bodies out of Box2D's simulation are not in its broadphase.
    b2RayCastInput in{from, to, cb.hit ? cb.hit->distance / maxDistance : 1};
    for (const RigidBody* rb : bodies_) {
      if (!rb || !rb->sensed_) continue;
      const b2Transform xf = poseOf(*rb->body_);
      for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext()) {
        b2RayCastOutput out;
        if (!f->GetShape()->RayCast(&out, in, xf, 0)) continue;
        cb.hit = RaycastHit{colliderOf(f), fromB2(from + out.fraction * (to - from)), fromB2(out.normal),
                            out.fraction * maxDistance};
        in.maxFraction = out.fraction;
      }
    }
  }
  return cb.hit;
}

Collider* PhysicsWorld::overlapPoint(Vec2 point, bool hitTriggers) const {
  struct Containing : b2QueryCallback {
    b2Vec2 p;
    bool triggers = false;
    Collider* found = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      if ((f->IsSensor() && !triggers) || !f->TestPoint(p)) return true;
      found = colliderOf(f);
      return false;
    }
  };
  Containing cb;
  cb.p = toB2(point);
  cb.triggers = hitTriggers;
  b2AABB box;
  box.lowerBound = cb.p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = cb.p + b2Vec2(1e-4f, 1e-4f);
  world_->QueryAABB(&cb, box);
  if (!cb.found && hitTriggers)
    for (const RigidBody* rb : bodies_) {
      if (!rb || !rb->sensed_) continue;
      const b2Transform xf = poseOf(*rb->body_);
      for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext())
        if (f->GetShape()->TestPoint(xf, cb.p)) return colliderOf(f);
    }
  return cb.found;
}

}  // namespace eng
