#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class Engine;

/// An object of the loaded scene: name, tag, active flag, a transform in a hierarchy with ordered
/// children, and its components (which it owns). Create objects through Engine::create or
/// Engine::spawn; destroy them through Engine::destroy (deferred to the end of the frame).
class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }

  bool activeSelf() const { return active_; }
  void setActive(bool a);
  /// Active itself and every parent active (kept up to date by setActive and setParent).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Marked by destroy() this frame or earlier; still readable until the frame ends.
  bool destroyPending() const { return destroyPending_; }

  /// Keeps this root object alive across scene loads.
  void setSurvivesSceneLoad(bool s) { survives_ = s; }
  bool survivesSceneLoad() const { return survives_; }

  // ---- transform. Positions in world units; rotation in degrees, counter-clockwise. ----
  Vec2 localPosition() const { return localPos_; }
  void setLocalPosition(Vec2 p) {
    localPos_ = p;
    transformChanged();
  }
  float localRotation() const { return localRot_; }
  void setLocalRotation(float deg) {
    localRot_ = deg;
    transformChanged();
  }
  Vec2 localScale() const { return localScale_; }
  void setLocalScale(Vec2 s) {
    localScale_ = s;
    transformChanged();
  }
  /// Draw depth: smaller is nearer the camera (drawn on top). Local to the parent.
  float depth() const { return depth_; }
  void setDepth(float z) { depth_ = z; }
  float worldDepth() const { return parent_ ? parent_->worldDepth() + depth_ : depth_; }

  // The world transform reads are inline: most calls find it cached.
  Vec2 position() const {
    if (worldDirty_) updateWorld();
    return worldPos_;
  }
  void setPosition(Vec2 world);
  float rotation() const {
    if (worldDirty_) updateWorld();
    return worldRot_;
  }
  void setRotation(float worldDeg);
  /// setPosition() and setRotation() in one transform write.
  void setPose(Vec2 world, float worldDeg);
  Vec2 lossyScale() const {
    if (worldDirty_) updateWorld();
    return worldScale_;
  }
  /// The world x axis of the object unscaled: the cosine and sine of its world rotation.
  Vec2 rotationAxis() const {
    if (worldDirty_) updateWorld();
    return {worldCos_, worldSin_};
  }
  /// Maps a point from this object's local space to world space.
  Vec2 transformPoint(Vec2 local) const {
    if (worldDirty_) updateWorld();
    const Vec2 v{local.x * worldScale_.x, local.y * worldScale_.y};
    return worldPos_ + Vec2{v.x * worldCos_ - v.y * worldSin_, v.x * worldSin_ + v.y * worldCos_};
  }
  void translate(Vec2 worldDelta) { setPosition(position() + worldDelta); }
  /// Bumped by every transform write; the physics layer uses it to notice teleports.
  unsigned transformVersion() const { return transformVersion_; }

  SceneObject* parent() const { return parent_; }
  /// Re-parents; keeps the world position and rotation when `keepWorld` is set.
  void setParent(SceneObject* p, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Child by index in order of attachment.
  SceneObject& child(int i) const { return *children_.at(static_cast<size_t>(i)); }
  SceneObject* findChild(std::string_view name) const;
  const std::vector<SceneObject*>& children() const { return children_; }
  /// Changes whenever a component is added to this object or below it, or an object joins or
  /// leaves its subtree; systems that cache what a tree holds compare it.
  std::uint64_t treeVersion() const { return treeVersion_; }

  // ---- components ----
  /// Adds a component. On a live object its created() runs at once; on one being built it runs
  /// when the build finishes.
  template <class T, class... Args>
  T& add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    static_cast<Component&>(ref).hooks_ = Component::hooksOf<T>();
    static_cast<Component&>(ref).type_ = &Component::kTypeTag<T>;
    attach(std::move(c));
    return ref;
  }
  /// The first component of type T (or derived), or nullptr.
  template <class T>
  T* get() const {
    if constexpr (std::is_final_v<T>) {
      // Nothing derives from T: only a component added as a T is one, and no cast is needed.
      for (auto& c : components_)
        if (c->type_ == &Component::kTypeTag<T>) return static_cast<T*>(c.get());
    } else {
      for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  /// The first T on this object or any descendant, depth first.
  template <class T>
  T* getInChildren() const {
    if (auto* t = get<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->getInChildren<T>()) return t;
    return nullptr;
  }
  /// The first T on this object or any ancestor.
  template <class T>
  T* getInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->get<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  ObjRef ref() const { return ObjRef(this); }
  Engine& engine() const { return *engine_; }
  bool live() const { return live_; }

 private:
  friend class Engine;
  friend class ObjRef;
  friend class DrawnPoses;
  SceneObject(Engine& e, std::string name, std::uint32_t slot, std::uint32_t gen);
  void attach(std::unique_ptr<Component> c);
  void transformChanged() {
    ++transformVersion_;
    if (!worldDirty_) markWorldDirty();
  }
  void markWorldDirty();
  /// The local position that puts this object at `world` under its parent as it stands now.
  Vec2 localFromWorld(Vec2 world) const;
  /// The same for a rotation in degrees.
  float localFromWorldRotation(float worldDeg) const;
  /// Moves the object for drawing only: no transform write is counted (see DrawnPoses).
  void placeForDrawing(Vec2 world, float worldDeg);
  void restoreAfterDrawing(Vec2 local, float localDeg);
  void treeChanged() {
    for (SceneObject* o = this; o; o = o->parent_) ++o->treeVersion_;
  }
  void updateWorld() const;
  void refreshActive();

  Engine* engine_;
  std::string name_, tag_;
  std::uint32_t slot_, gen_;
  bool active_ = true, activeInHierarchy_ = true, survives_ = false, destroyPending_ = false, live_ = false,
       dying_ = false, losingChildren_ = false;
  Vec2 localPos_{}, localScale_{1, 1};
  float localRot_ = 0, depth_ = 0;
  unsigned transformVersion_ = 0;
  std::uint64_t treeVersion_ = 0;
  int drawnSlot_ = -1;  // entry in the engine's DrawnPoses, or -1
  // The world transform, computed on demand. A dirty object has only dirty descendants, so marking
  // stops at the first object already dirty.
  mutable bool worldDirty_ = true;
  mutable Vec2 worldPos_{}, worldScale_{1, 1};
  mutable float worldRot_ = 0, worldCos_ = 1, worldSin_ = 0;
  mutable std::uint32_t trigOf_ = 0;  // the bits of the world rotation worldCos_ and worldSin_ are of
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
