#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/drawn_poses.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/time.h"

namespace eng {

/// A module plugged into the frame loop (physics, rendering, audio...). Systems are owned by the
/// engine and found by type: Engine::system<PhysicsWorld>().
class System {
 public:
  virtual ~System() = default;
  /// One physics step of `dt` game seconds, after the components' fixedUpdate().
  virtual void fixedStep(float /*dt*/) {}
  /// After update(), routines and lateUpdate() of the frame.
  virtual void frameEnd() {}
  /// An object is about to be freed (its components' destroyed() already ran).
  virtual void objectDestroyed(SceneObject&) {}
};

/// The engine: scene objects, scenes, the frame loop, routines and time. One engine is current at a
/// time (eng::engine()); a test makes its own and drops it at the end.
///
/// Frame order (step): time advances; pending start() calls; zero or more physics steps
/// (fixedUpdate, then the systems' fixedStep, which dispatches contact hooks); update(); routines
/// resume; lateUpdate(); systems' frameEnd(); then deferred destructions and the pending scene load.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool hasCurrent();

  Time time;

  // ---- objects ----
  /// Creates an empty object that is not live yet: add components, then activate() it (or return
  /// from a template/scene builder, which activates for you).
  SceneObject& create(std::string name, SceneObject* parent = nullptr);
  /// Makes a built hierarchy live: created() for every component, parents first.
  void activate(SceneObject& root);
  /// Spawns a template at a world position and rotation (degrees); created() has run on return.
  SceneObject& spawn(const Template& t, Vec2 position, float rotation = 0, SceneObject* parent = nullptr);
  /// Destroys the object and its children at the end of this frame, or after `delay` game seconds.
  void destroy(SceneObject& o, float delay = 0);

  /// The first live, active object with that name (as in build order), or nullptr.
  SceneObject* find(std::string_view name) const;
  /// Also finds inactive objects.
  SceneObject* findIncludingInactive(std::string_view name) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  /// The first live component of type T in the scene, or nullptr.
  template <class T>
  T* findComponent() const {
    for (auto* c : comps_)
      if (!c->dead_ && c->object_->live_)
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  /// Objects that exist now (live and not yet freed).
  int liveObjectCount() const { return liveCount_; }
  /// Objects created since the engine started (spawns included).
  std::uint64_t createdCount() const { return createdCount_; }
  /// Resolves a slot reference; used by ObjRef.
  SceneObject* resolve(std::uint32_t slot, std::uint32_t gen) const;

  // ---- scenes ----
  void registerScene(std::string name, std::function<void(Engine&)> builder);
  bool hasScene(std::string_view name) const;
  /// Loads a scene at the end of the frame; objects marked to survive are kept.
  void loadScene(std::string name);
  /// Loads now: only for start-up and tests, never from inside a frame.
  void loadSceneNow(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }

  // ---- frame ----
  /// Runs one frame of `unscaledDt` real seconds.
  void step(float unscaledDt);
  /// How far game time has gone past the last physics step, as a fraction of a step (0 to 1):
  /// where drawing stands between the poses of the last two steps.
  float stepFraction() const;
  /// Where objects moved in physics steps are drawn (rigid bodies join it by themselves).
  DrawnPoses& drawnPoses() { return drawn_; }
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // ---- systems ----
  template <class S>
  S& system() {
    auto it = systems_.find(typeid(S));
    if (it == systems_.end()) {
      auto s = std::make_unique<S>(*this);
      S& ref = *s;
      systemOrder_.push_back(s.get());
      systems_.emplace(typeid(S), std::move(s));
      return ref;
    }
    return static_cast<S&>(*it->second);
  }
  template <class S>
  S* findSystem() const {
    auto it = systems_.find(typeid(S));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  /// Iteration over live components, for systems (renderers, colliders).
  const std::vector<Component*>& components() const { return comps_; }

 private:
  friend class Component;
  friend class SceneObject;
  friend struct detail::Awaiter;

  struct Slot {
    std::unique_ptr<SceneObject> obj;
    std::uint32_t gen = 1;
  };
  struct RoutineSlot {
    Routine::Handle h;
    Component* owner;
    RoutineId id;
    bool dead;
  };
  struct DelayedDestroy {
    ObjRef ref;
    double at;
  };

  void componentAttached(Component& c);
  void createComponent(Component& c);
  void activateTree(SceneObject& o);
  void runStarts();
  void runRoutines();
  bool routineReady(const Routine::promise_type& p) const;
  void markDestroy(SceneObject& o);
  void processDestroys();
  void freeTree(SceneObject& o);
  void unloadScene();
  void compactComponents();
  RoutineId addRoutine(Component& owner, Routine r);
  void killRoutines(Component& owner);
  void killRoutine(RoutineId id);
  void reapRoutines();
  void collectTree(SceneObject& root, std::vector<SceneObject*>& dying);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<SceneObject*> order_;  // every object, in creation order (compacted on free)
  std::vector<Component*> comps_;    // every component, in creation order
  // The components whose type has its own fixedUpdate / update / lateUpdate, in creation order.
  std::vector<Component*> fixedComps_, updateComps_, lateComps_;
  std::vector<Component*> pendingStart_;
  std::uint64_t startEpochSeen_ = ~std::uint64_t{0};  // Component::startEpoch_ at the last start pass
  std::vector<SceneObject*> toDestroy_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<RoutineSlot> routines_;
  std::vector<Routine::Handle> routinesToFree_;
  std::vector<SceneObject*> dyingBuf_, stackBuf_;  // scratch of processDestroys
  RoutineId nextRoutineId_ = 1;
  int liveCount_ = 0;
  std::uint64_t createdCount_ = 0;
  double fixedAcc_ = 0;
  DrawnPoses drawn_{time};
  bool compsDirty_ = false, orderDirty_ = false;

  std::unordered_map<std::string, std::function<void(Engine&)>> scenes_;
  std::string sceneName_, pendingScene_;
  bool quit_ = false;

  std::unordered_map<std::type_index, std::unique_ptr<System>> systems_;
  std::vector<System*> systemOrder_;

  static inline Engine* current_ = nullptr;
};

/// The current engine.
inline Engine& engine() { return Engine::current(); }

}  // namespace eng
