#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collision.h"

class b2World;
class b2Body;
class b2Contact;
class b2Fixture;
struct b2AABB;
struct b2Transform;

namespace eng {

class RigidBody;
class Collider;

/// The closest collider found by PhysicsWorld::raycast.
struct RaycastHit {
  Collider* collider = nullptr;
  Vec2 point{};   ///< world units
  Vec2 normal{};  ///< surface normal at the point
  float distance = 0;
};

/// The physics system on Box2D: get it with engine.system<PhysicsWorld>(). RigidBody and Collider
/// components register themselves when created; the world frees their Box2D parts in
/// objectDestroyed(), after every destroyed() hook of the batch has run.
///
/// It steps once per fixed step (0.02 s of game time; none while the time scale is 0). Each step:
/// 1. bodies and colliders follow their component's enabled state and their object's active state;
///    bodies whose objects game code moved (or whose parents it moved) are teleported there,
///    keeping their velocity; changed authored fields are applied; pending forces are applied;
/// 2. Box2D steps, and contact begins and ends are recorded (never acted on inside Box2D);
/// 3. dynamic and kinematic bodies write their position and rotation into their objects (which
///    does not count as a teleport);
/// 4. the contact hooks run, on every started, enabled component of both colliders' objects (and of
///    the body's object when a collider sits on a child of it): collisionEnter when two colliders
///    begin to touch, collisionExit when they part, triggerEnter / triggerExit when either is a
///    trigger, in the order they happened; then collisionStay for every pair that already touched
///    before this step and still does.
/// A collider that is destroyed reports no exit to the other side (there is nothing left to name);
/// one that is disabled, or whose body stops being simulated, does.
///
/// Sensed bodies. A placed dynamic body (RigidBody::placed, no frozen axes) whose colliders are all
/// triggers is kept out of Box2D's simulation: it has no island, no broadphase boxes and no Box2D
/// contacts, so it costs the step next to nothing. In part 1 of the step it is put at its object's
/// pose; between parts 1 and 2 the world tests each of its shapes against the broadphase (and
/// against the other sensed bodies) as Box2D tests a pair with a trigger: the layers must meet both
/// ways, the other side must be in the world, and the shapes must overlap. So its touches begin in
/// the step its object is placed for, as after a teleport, and see everything else at the poses
/// the step starts from, as Box2D's own do. Their enters and exits come before those of Box2D's
/// step, exits first, and keep the rules above: disabling either side, refreshing or rebuilding a
/// collider, or changing a body's type ends them with an exit; destroying either side ends them
/// with none. Queries with `hitTriggers` see its shapes. A body that stops being one (it gets a
/// solid collider, frozen axes, another type, or is no longer placed) goes back into Box2D: its
/// touches end with exits and begin again in the same step, and the same the other way round.
class PhysicsWorld : public System {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  /// The furthest a placed body (RigidBody::placed) is carried in one step, in units and degrees;
  /// a longer move is a teleport. Box2D's own caps are 2 units and 90 degrees a step.
  static constexpr float kCarryReach = 1.5f, kCarryTurn = 45;

  explicit PhysicsWorld(Engine& e);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// World units/s², default (0, -9.81).
  Vec2 gravity() const;
  void setGravity(Vec2 g);

  void fixedStep(float dt) override;
  void objectDestroyed(SceneObject& o) override;

  /// The closest collider along the ray from `origin` in `direction` (need not be unit length)
  /// within `maxDistance`; triggers count only with `hitTriggers`.
  std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float maxDistance,
                                    bool hitTriggers = false) const;
  /// A collider whose shape contains `point` (one of them when several do), or null;
  /// triggers count only with `hitTriggers`.
  Collider* overlapPoint(Vec2 point, bool hitTriggers = false) const;

  b2World& world() { return *world_; }
  /// Steps taken so far.
  long steps() const { return steps_; }
  /// Box2D bodies, the static ones of colliders without a RigidBody included.
  int bodyCount() const;
  /// Pairs of colliders touching now, triggers included.
  int touchCount() const { return static_cast<int>(touches_.size() + sensedTouches_.size()); }

  // ---- used by RigidBody and Collider ----
  void addBody(RigidBody& rb);
  void removeBody(RigidBody& rb);
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  /// Rebuilds a collider's shape (Collider::refresh).
  void rebuildCollider(Collider& c);
  /// Hands changed fields of a body to Box2D now (RigidBody setters).
  void applyBody(RigidBody& rb);

 private:
  struct Listener;
  enum class Kind : std::uint8_t { Enter, Stay, Exit, TriggerEnter, TriggerExit };
  // Two colliders touching: one record per pair, however many of their pieces touch.
  struct Touch {
    Collider* a;
    Collider* b;
    int pieces;  // touching fixture pairs
    bool trigger;
    long since;       // step in which the touch began
    long captured;    // step of the last capture of the views
    Collision viewA;  // as seen by a
    Collision viewB;  // as seen by b
  };
  struct Event {
    Kind kind;
    Collider* a;
    Collider* b;
    Collision viewA, viewB;
  };

  void syncBeforeStep(float dt);
  void syncBody(RigidBody& rb, float dt);
  /// Sets a placed body's velocities so that the step carries it to its object's pose (where it
  /// is if not `moved`); false where that is further than a step may carry it.
  bool carry(b2Body& b, const SceneObject& o, bool moved, float dt);
  /// A placed body whose colliders are all triggers: kept out of Box2D's simulation.
  bool sensesOnly(const RigidBody& rb) const;
  /// Puts a sensed body at its object's pose.
  void put(RigidBody& rb, bool entering, float dt);
  /// Where a body's shapes are: a sensed body's are at the pose the world put it at.
  static b2Transform poseOf(const b2Body& b);
  static b2Transform sensedPose(const RigidBody& rb);
  /// An authored field of the body changed since it was handed to Box2D.
  static bool authoredChanged(const RigidBody& rb);
  void syncCollider(Collider& c);
  void writeBack();
  void dispatch();
  void deliver(const Event& e);
  void buildShapes(Collider& c);
  void dropShapes(Collider& c);
  void detachAll(RigidBody& rb);
  void attach(Collider& c, RigidBody* rb);
  void compactLists();
  void forget(const Collider& c);
  void updateMass(RigidBody& rb);
  void updateLock(RigidBody& rb);
  RigidBody* nearestBody(const Collider& c) const;
  b2Body* ground();

  void beginContact(b2Contact* contact);
  void endContact(b2Contact* contact);
  void preSolve(b2Contact* contact);
  Touch* findTouch(const Collider* a, const Collider* b);
  /// Tests the sensed bodies' shapes and records their touches' begins and ends.
  void sense();
  bool overlap(const b2Fixture& own, const b2Fixture& other) const;
  void found(Collider* a, Collider* b);
  struct Sensing;
  /// Fills a sensed body's list of the static shapes it may meet in and around `box`.
  void findNear(const Sensing& s, const b2AABB& box);
  /// Ends the sensed touches of `c` with exits (none while muted).
  void endSensed(const Collider& c);
  void capture(Touch& t, b2Contact* contact) const;

  Engine& engine_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;  // anchor of the joints that hold frozen axes
  // Creation order, so stepping is deterministic. A removed entry is nulled in place (each knows its
  // index) and the lists are compacted before the next step, so removing is O(1) however many there are.
  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliders_;
  bool holes_ = false;
  std::vector<SceneObject*> walkBuf_;  // scratch of addBody
  std::vector<Collider*> joinBuf_;
  std::vector<Touch> touches_;
  // Touches of sensed bodies, which Box2D does not know; `captured` is the step that last found one.
  std::vector<Touch> sensedTouches_;
  struct Found {
    Collider* a;
    Collider* b;
    int pieces;
  };
  struct Sensing {
    RigidBody* rb;
    std::uint16_t layers, meets;  // of all its shapes
  };
  std::vector<Found> found_;        // scratch of sense()
  std::vector<Sensing> sensing_;    // scratch of sense()
  std::vector<b2Fixture*> moving_;  // scratch of sense(): shapes of bodies that move by themselves
  /// Changes whenever a shape on a static body comes, goes or moves, or a body changes type or
  /// enters or leaves the world: what sensed bodies found near them is looked for again.
  std::uint64_t staticsVersion_ = 1;
  /// How far around a sensed body static shapes are looked for (units).
  static constexpr float kNearMargin = 1.0f;
  /// And ahead of it along its velocity: seconds of its pace, at most kNearAheadMax units.
  static constexpr float kNearAhead = 0.3f, kNearAheadMax = 6.0f;
  std::vector<Event> events_;  // kept between steps: the step does not allocate
  std::vector<Vec2> outline_;  // scratch for building shapes
  long steps_ = 0;
  bool muted_ = false;  // while freeing objects: their touches are dropped, not reported
};

}  // namespace eng
