/*
 * Keeps an object's place in the scene tree: its active state, its world transform and its
 * components. Writes touch local values and mark the subtree's cached world values stale; the next
 * read recomputes them through updateWorld, which brings stale ancestors up to date first.
 * World-space setters convert through the parent into local values. Version counters rise along
 * the way so that other systems can notice moves and tree changes.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "engine/core/engine.h"

namespace eng {

SceneObject::SceneObject(Engine& e, std::string name, std::uint32_t slot, std::uint32_t gen)
    : engine_(&e), name_(std::move(name)), slot_(slot), gen_(gen) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool a) {
  if (a == active_) return;
  active_ = a;
  refreshActive();
}

void SceneObject::refreshActive() {
  // Under an inactive parent this stays false whatever active_ says, so setActive there changes
  // only the object's own flag.
  const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // the subtree below follows this object's state
  // Set before the loop because each child reads its parent's activeInHierarchy_.
  activeInHierarchy_ = now;
  ++Component::startEpoch_;
  for (auto* c : children_) c->refreshActive();
}

void SceneObject::markWorldDirty() {
  worldDirty_ = true;
  for (auto* c : children_)
    if (!c->worldDirty_) c->markWorldDirty();
}

// The same arithmetic, in the same order, as composing the parents' transforms one by one: cached
// and uncached results are the same floats.
void SceneObject::updateWorld() const {
  if (!parent_) {
    worldPos_ = localPos_;
    worldScale_ = localScale_;
    worldRot_ = localRot_;
  } else {
    const SceneObject& p = *parent_;
    if (p.worldDirty_) p.updateWorld();
    worldScale_ = {p.worldScale_.x * localScale_.x, p.worldScale_.y * localScale_.y};
    worldRot_ = p.worldRot_ + localRot_;
    const Vec2 v{localPos_.x * p.worldScale_.x, localPos_.y * p.worldScale_.y};
    worldPos_ =
        p.worldPos_ + Vec2{v.x * p.worldCos_ - v.y * p.worldSin_, v.x * p.worldSin_ + v.y * p.worldCos_};
  }
  // Most objects that move do not turn (labels, pickups, the camera): their sine and cosine stand.
  // Compared as bits, so a rotation of -0 gets its own sine.
  if (const auto bits = std::bit_cast<std::uint32_t>(worldRot_); bits != trigOf_) {
    // The initial cache (bits 0, cosine 1, sine 0) already fits a rotation of +0, so an object
    // that never turns skips this.
    const float r = worldRot_ * kDegToRad;
    worldCos_ = std::cos(r);
    worldSin_ = std::sin(r);
    trigOf_ = bits;
  }
  worldDirty_ = false;
}

Vec2 SceneObject::localFromWorld(Vec2 world) const {
  if (!parent_) return world;
  const Vec2 s = parent_->lossyScale();
  const Vec2 r = rotate(world - parent_->position(), -parent_->rotation());
  // Undoes updateWorld: with a parent at (10, 0), turned 90 degrees and scaled by 2, world (10, 4)
  // becomes (0, 4), then (4, 0), then local (2, 0). An axis with zero scale cannot be inverted and
  // yields 0.
  return {s.x != 0 ? r.x / s.x : 0, s.y != 0 ? r.y / s.y : 0};
}

float SceneObject::localFromWorldRotation(float worldDeg) const {
  // Not wrapped: world 10 under a parent at 350 gives -340.
  return parent_ ? worldDeg - parent_->rotation() : worldDeg;
}

void SceneObject::setPosition(Vec2 world) { setLocalPosition(localFromWorld(world)); }

void SceneObject::setRotation(float worldDeg) { setLocalRotation(localFromWorldRotation(worldDeg)); }

void SceneObject::setPose(Vec2 world, float worldDeg) {
  localPos_ = localFromWorld(world);
  localRot_ = localFromWorldRotation(worldDeg);
  transformChanged();
}

void SceneObject::placeForDrawing(Vec2 world, float worldDeg) {
  localPos_ = localFromWorld(world);
  localRot_ = localFromWorldRotation(worldDeg);
  if (!worldDirty_) markWorldDirty();
}

void SceneObject::restoreAfterDrawing(Vec2 local, float localDeg) {
  localPos_ = local;
  localRot_ = localDeg;
  if (!worldDirty_) markWorldDirty();
}

void SceneObject::setParent(SceneObject* p, bool keepWorld) {
  assert(p != this);
  // Read before relinking, while the old parent still defines the world pose. Scale is not
  // preserved.
  const Vec2 wp = position();
  const float wr = rotation();
  if (parent_) {
    // Counts the change for the old ancestors while parent_ still leads to them; the later call
    // covers the new ones.
    parent_->treeChanged();
    std::erase(parent_->children_, this);
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  treeChanged();
  refreshActive();
  // The reads above left this object clean, and the new parent may be dirty, which must not have
  // clean descendants.
  if (!worldDirty_) markWorldDirty();
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
  }
  ++transformVersion_;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  treeChanged();
  engine_->componentAttached(ref);
}

}  // namespace eng
