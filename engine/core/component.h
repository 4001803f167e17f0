#pragma once
#include <cstdint>
#include <type_traits>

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
/// - becameVisible()/becameInvisible(): when a renderer on the object enters or leaves the camera view
///   (tested at each frame's end). A component of a class with either hook added to an object whose
///   renderer is already in view gets becameVisible() at the end of that frame.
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
  void setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    ++startEpoch_;
  }
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  /// Its class has its own becameVisible() or becameInvisible(): the renderer tests the view for
  /// the drawables of an object only while one of its components does.
  bool watchesVisibility() const { return hooks_ & kVisibility; }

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
  /// The per-step hooks a component type has its own version of: the engine's frame loops visit
  /// only those, so an object's many passive parts (pictures, colliders, labels) cost nothing there;
  /// and whether it has a visibility hook, without which its object's view is never tested.
  enum Hook : std::uint8_t {
    kFixedUpdate = 1,
    kUpdate = 2,
    kLateUpdate = 4,
    kVisibility = 8,
    kAllHooks = 15
  };
  /// The hooks T (or a base between it and Component) declares. One that is not accessible from
  /// here counts as declared, so a private override is never skipped.
  template <class T>
  static constexpr std::uint8_t hooksOf() {
    using Step = void (Component::*)();
    constexpr bool fixed = !requires { requires std::is_same_v<decltype(&T::fixedUpdate), Step>; };
    constexpr bool update = !requires { requires std::is_same_v<decltype(&T::update), Step>; };
    constexpr bool late = !requires { requires std::is_same_v<decltype(&T::lateUpdate), Step>; };
    constexpr bool seen = !requires { requires std::is_same_v<decltype(&T::becameVisible), Step>; }
    || !requires { requires std::is_same_v<decltype(&T::becameInvisible), Step>; };
    return static_cast<std::uint8_t>((fixed ? kFixedUpdate : 0) | (update ? kUpdate : 0) |
                                     (late ? kLateUpdate : 0) | (seen ? kVisibility : 0));
  }
  /// One address per component class: SceneObject::get<T>() of a final class compares it with
  /// the class a component was added as, where a dynamic_cast per component would be tried.
  template <class T>
  static constexpr char kTypeTag = 0;
  /// Bumped by whatever can let a waiting component start (enabled, an object made active or live,
  /// a component created), so the engine's start pass runs only after such a change.
  static inline std::uint64_t startEpoch_ = 0;
  SceneObject* object_ = nullptr;
  const void* type_ = nullptr;  // &kTypeTag<the class it was added as>
  std::uint8_t hooks_ = kAllHooks;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool dead_ = false;
};

template <class T>
CompRef<T>::CompRef(T* c) : obj_(c ? &static_cast<const Component*>(c)->object() : nullptr), ptr_(c) {}

}  // namespace eng
