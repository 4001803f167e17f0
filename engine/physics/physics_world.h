#pragma once
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collision.h"

class b2World;
class b2Body;

namespace eng {

class RigidBody;
class Collider;

/// The physics system on Box2D: get it with engine.system<PhysicsWorld>(). It steps once per fixed
/// step (0.02 s of game time; none while the time scale is 0). Each step: teleports bodies whose
/// objects game code moved, applies the accumulated forces and torques, steps Box2D, writes the
/// bodies' transforms back to their objects, then dispatches the contact hooks it buffered during
/// the step (never from inside Box2D): collisionEnter / collisionExit / triggerEnter / triggerExit
/// as contacts begin and end, then collisionStay for every touching pair.
class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(Engine& e);
  ~PhysicsWorld() override;

  Vec2 gravity() const;
  void setGravity(Vec2 g);

  void fixedStep(float dt) override;
  void objectDestroyed(SceneObject& o) override;

  b2World& world() { return *world_; }
  /// Steps taken so far.
  long steps() const { return steps_; }

  // ---- used by RigidBody and Collider ----
  void addBody(RigidBody& rb);
  void removeBody(RigidBody& rb);
  void addCollider(Collider& c);
  void removeCollider(Collider& c);

 private:
  struct Listener;
  struct Contact {
    Collider* a;
    Collider* b;
    Vec2 point, normal, relVel;  // normal from a to b; relVel = vb - va
    int points;
    bool begin;
  };
  void buildFixture(Collider& c);
  void buildPending();
  void syncBody(RigidBody& rb);
  void dispatch();
  void deliverCollision(Collider& self, Collider& other, Vec2 point, Vec2 normalToSelf, Vec2 relVel, int points,
                        int kind);
  void deliverTrigger(Collider& self, Collider& other, bool enter);

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::vector<Contact> events_;
  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> pending_;  // created, fixture not built yet
  long steps_ = 0;
};

}  // namespace eng
