#include "engine/core/scene_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/engine.h"

namespace eng {

SceneObject::SceneObject(Engine& e, std::string name, std::uint32_t slot, std::uint32_t gen)
    : engine_(&e), name_(std::move(name)), slot_(slot), gen_(gen) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

Vec2 SceneObject::lossyScale() const {
  if (!parent_) return localScale_;
  const Vec2 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y};
}

float SceneObject::rotation() const { return parent_ ? parent_->rotation() + localRot_ : localRot_; }

Vec2 SceneObject::transformPoint(Vec2 local) const {
  const Vec2 s = lossyScale();
  return position() + rotate({local.x * s.x, local.y * s.y}, rotation());
}

Vec2 SceneObject::position() const { return parent_ ? parent_->transformPoint(localPos_) : localPos_; }

void SceneObject::setPosition(Vec2 world) {
  if (!parent_) {
    setLocalPosition(world);
    return;
  }
  const Vec2 s = parent_->lossyScale();
  const Vec2 r = rotate(world - parent_->position(), -parent_->rotation());
  setLocalPosition({s.x != 0 ? r.x / s.x : 0, s.y != 0 ? r.y / s.y : 0});
}

void SceneObject::setRotation(float worldDeg) {
  setLocalRotation(parent_ ? worldDeg - parent_->rotation() : worldDeg);
}

void SceneObject::setParent(SceneObject* p, bool keepWorld) {
  assert(p != this);
  const Vec2 wp = position();
  const float wr = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) p->children_.push_back(this);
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
  engine_->componentAttached(ref);
}

}  // namespace eng
