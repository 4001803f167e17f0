#pragma once
#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace eng {

class Engine;
class SceneObject;
struct Collision;  // defined by the physics module
class Collider;    // defined by the physics module

/// The base of every behaviour. Lifecycle, in the order the engine runs it:
///
/// - created(): once, when the component's object is spawned or built. For a template spawn it runs
///   for every component of the spawned hierarchy, parents before children and in the order the
///   components were added, after the whole hierarchy was built (so fields set by the builder are
///   seen). For a scene being loaded it runs for each object in build order after the scene builder
///   has finished. A component added to an object that is already live gets created() at once.
/// - start(): once, at the beginning of the first frame in which the component is enabled and its
///   object active, before any update() of that frame. For a loaded scene this is after every
///   created() of that scene.
/// - fixedUpdate(): every physics step (0.02 s of game time), before the physics world steps;
///   collision and trigger hooks follow each step, dispatched after the step (never inside Box2D).
/// - update(): every frame; then routines resume; then lateUpdate().
/// - becameVisible()/becameInvisible(): when a renderer on the object enters or leaves the camera view.
/// - destroyed(): once, at the end of the frame in which its object was destroyed (or when its scene
///   is unloaded); the object is still readable inside it. Its routines end before the hook runs.
///
/// A disabled component, or one on an inactive object, gets no start/update/fixedUpdate/contact hooks
/// and its routines do not resume until it is enabled again.
class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  virtual void created() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void collisionEnter(const Collision&) {}
  virtual void collisionStay(const Collision&) {}
  virtual void collisionExit(const Collision&) {}
  virtual void triggerEnter(Collider&) {}
  virtual void triggerExit(Collider&) {}
  virtual void becameVisible() {}
  virtual void becameInvisible() {}
  virtual void destroyed() {}

  /// Starts a routine owned by this component; runs it up to its first co_await now.
  RoutineId startRoutine(Routine r);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool dead_ = false;
};

template <class T>
CompRef<T>::CompRef(T* c) : obj_(c ? &static_cast<const Component*>(c)->object() : nullptr), ptr_(c) {}

}  // namespace eng
