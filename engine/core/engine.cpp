#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {
// Generations are unique across every engine of the process, so an ObjRef from an engine that is
// gone can never name an object of a later one.
std::uint32_t g_nextGen = 1;
constexpr int kMaxPhysicsStepsPerFrame = 8;
}  // namespace

// ---------------------------------------------------------------- references

ObjRef::ObjRef(const SceneObject* o) {
  if (o) {
    index_ = o->slot_;
    gen_ = o->gen_;
  }
}

SceneObject* ObjRef::get() const {
  if (gen_ == 0 || !Engine::hasCurrent()) return nullptr;
  return Engine::current().resolve(index_, gen_);
}

SceneObject* Engine::resolve(std::uint32_t slot, std::uint32_t gen) const {
  if (slot >= slots_.size()) return nullptr;
  const Slot& s = slots_[slot];
  return (s.obj && s.gen == gen) ? s.obj.get() : nullptr;
}

// ---------------------------------------------------------------- components

Engine& Component::engine() const { return object_->engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !dead_ && object_->activeInHierarchy(); }

RoutineId Component::startRoutine(Routine r) { return engine().addRoutine(*this, std::move(r)); }
void Component::stopRoutine(RoutineId id) { engine().killRoutine(id); }
void Component::stopAllRoutines() { engine().killRoutines(*this); }

void detail::Awaiter::await_suspend(Routine::Handle h) {
  Engine& e = Engine::current();
  auto& p = h.promise();
  p.kind = kind;
  p.suspendedFrame = e.time.frameCount;
  p.pred = std::move(pred);
  if (kind == WaitKind::GameTime) p.until = e.time.time + amount;
  if (kind == WaitKind::RealTime) p.until = e.time.realtime + amount;
}

// ---------------------------------------------------------------- engine

Engine::Engine() {
  assert(current_ == nullptr && "only one engine at a time");
  current_ = this;
}

Engine::~Engine() {
  // Tear the world down in order: every object gets its destroyed() hook while systems still exist.
  toDestroy_.clear();
  delayed_.clear();
  for (auto* o : order_)
    if (!o->parent_) {
      o->destroyPending_ = true;
      toDestroy_.push_back(o);
    }
  processDestroys();
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  for (auto h : routinesToFree_) h.destroy();
  routines_.clear();
  routinesToFree_.clear();
  systemOrder_.clear();
  systems_.clear();
  current_ = nullptr;
}

Engine& Engine::current() {
  assert(current_ && "no engine");
  return *current_;
}

bool Engine::hasCurrent() { return current_ != nullptr; }

SceneObject& Engine::create(std::string name, SceneObject* parent) {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  const std::uint32_t gen = g_nextGen++;
  slots_[slot].gen = gen;
  slots_[slot].obj.reset(new SceneObject(*this, std::move(name), slot, gen));
  SceneObject& o = *slots_[slot].obj;
  if (parent) o.setParent(parent, false);
  order_.push_back(&o);
  ++liveCount_;
  ++createdCount_;
  return o;
}

void Engine::componentAttached(Component& c) {
  if (c.object_->live_) createComponent(c);
}

void Engine::createComponent(Component& c) {
  c.created_ = true;
  comps_.push_back(&c);  // frame steps follow creation order
  if (c.hooks_ & Component::kFixedUpdate) fixedComps_.push_back(&c);
  if (c.hooks_ & Component::kUpdate) updateComps_.push_back(&c);
  if (c.hooks_ & Component::kLateUpdate) lateComps_.push_back(&c);
  pendingStart_.push_back(&c);
  ++Component::startEpoch_;
  c.created();
}

void Engine::activate(SceneObject& root) { activateTree(root); }

void Engine::activateTree(SceneObject& o) {
  if (!o.live_) {
    o.live_ = true;
    ++Component::startEpoch_;
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (!c.created_ && !c.dead_) createComponent(c);
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) activateTree(*o.children_[i]);
}

SceneObject& Engine::spawn(const Template& t, Vec2 position, float rotation, SceneObject* parent) {
  SceneObject& root = create(t.name, parent);
  root.setPosition(position);
  root.setRotation(rotation);
  if (t.build) t.build(root);
  activate(root);
  return root;
}

void Engine::destroy(SceneObject& o, float delay) {
  if (delay > 0) {
    delayed_.push_back({o.ref(), time.time + delay});
    return;
  }
  markDestroy(o);
}

void Engine::markDestroy(SceneObject& o) {
  if (o.destroyPending_) return;
  o.destroyPending_ = true;
  toDestroy_.push_back(&o);
}

SceneObject* Engine::find(std::string_view name) const {
  for (auto* o : order_)
    if (o->live_ && o->name_ == name && o->activeInHierarchy()) return o;
  return nullptr;
}

SceneObject* Engine::findIncludingInactive(std::string_view name) const {
  for (auto* o : order_)
    if (o->live_ && o->name_ == name) return o;
  return nullptr;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  for (auto* o : order_)
    if (o->live_ && o->tag_ == tag && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto* o : order_)
    if (o->live_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o);
  return out;
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(std::string name, std::function<void(Engine&)> builder) {
  scenes_[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const { return scenes_.count(std::string(name)) > 0; }

void Engine::loadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::unloadScene() {
  for (auto* o : order_)
    if (!o->parent_ && !o->survives_) markDestroy(*o);
  processDestroys();
  delayed_.clear();
}

void Engine::loadSceneNow(const std::string& name) {
  auto it = scenes_.find(name);
  assert(it != scenes_.end() && "unknown scene");
  if (it == scenes_.end()) return;
  unloadScene();
  sceneName_ = name;
  const size_t first = order_.size();
  it->second(*this);
  // Everything the builder made but did not activate itself goes live now, in build order.
  for (size_t i = first; i < order_.size(); ++i) {
    SceneObject* o = order_[i];
    if (!o->live_ && (!o->parent_ || o->parent_->live_)) activateTree(*o);
  }
}

// ---------------------------------------------------------------- frame

void Engine::step(float unscaledDt) {
  time.frameCount += 1;
  time.unscaledDeltaTime = unscaledDt;
  time.deltaTime = unscaledDt * time.timeScale;
  time.realtime += unscaledDt;
  time.time += time.deltaTime;

  runStarts();

  fixedAcc_ += time.deltaTime;
  int steps = 0;
  while (fixedAcc_ >= time.fixedDeltaTime - 1e-7 && steps < kMaxPhysicsStepsPerFrame) {
    fixedAcc_ -= time.fixedDeltaTime;
    ++steps;
    if (drawn_.enabled()) drawn_.beforeStep();  // off (headless): not even the call
    for (size_t i = 0; i < fixedComps_.size(); ++i) {
      Component* c = fixedComps_[i];
      if (c->started_ && !c->dead_ && c->enabled_ && c->object_->activeInHierarchy()) c->fixedUpdate();
    }
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->fixedStep(time.fixedDeltaTime);
    if (drawn_.enabled()) drawn_.afterStep();
  }
  if (steps == kMaxPhysicsStepsPerFrame) fixedAcc_ = 0;  // a long stall is not made up for

  for (size_t i = 0; i < updateComps_.size(); ++i) {
    Component* c = updateComps_[i];
    if (c->started_ && !c->dead_ && c->enabled_ && c->object_->activeInHierarchy()) c->update();
  }
  runRoutines();
  for (size_t i = 0; i < lateComps_.size(); ++i) {
    Component* c = lateComps_[i];
    if (c->started_ && !c->dead_ && c->enabled_ && c->object_->activeInHierarchy()) c->lateUpdate();
  }
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->frameEnd();

  processDestroys();
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    loadSceneNow(name);
  }
}

float Engine::stepFraction() const {
  return time.fixedDeltaTime > 0 ? clamp01(static_cast<float>(fixedAcc_ / time.fixedDeltaTime)) : 1.0f;
}

void Engine::runStarts() {
  // One pass over what waits (in a room, hundreds of components on hidden panels and parked
  // objects): those that start or died leave, the rest close up behind. A start() may add
  // components (checked later in this same pass) or destroy some (flagged, dropped when reached or
  // at the end of the frame). With no change since the last pass that could let one start, none can.
  if (startEpochSeen_ == Component::startEpoch_) return;
  const std::uint64_t epoch = Component::startEpoch_;
  size_t kept = 0;
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c->dead_ && !c->started_ && c->enabled_ && c->object_->activeInHierarchy() && c->object_->live_) {
      c->started_ = true;
      c->start();
    }
    if (!c->dead_ && !c->started_) pendingStart_[kept++] = c;
  }
  pendingStart_.resize(kept);
  // A start() that changed something during the pass leaves the epoch moved: the next frame looks again.
  startEpochSeen_ = epoch;
}

// ---------------------------------------------------------------- routines

RoutineId Engine::addRoutine(Component& owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  if (owner.dead_) {
    h.destroy();
    return 0;
  }
  const RoutineId id = nextRoutineId_++;
  routines_.push_back({h, &owner, id, false});
  h.promise().suspendedFrame = time.frameCount;
  h.resume();
  // It may have finished, or been stopped, during its first run.
  for (size_t i = routines_.size(); i-- > 0;) {
    if (routines_[i].id != id) continue;
    if (h.done()) routines_[i].dead = true;
    if (routines_[i].dead) {
      routinesToFree_.push_back(h);
      routines_[i].h = nullptr;
      routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    break;
  }
  return id;
}

bool Engine::routineReady(const Routine::promise_type& p) const {
  if (time.frameCount <= p.suspendedFrame) return false;
  switch (p.kind) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::GameTime:
      return time.time >= p.until - 1e-9;
    case WaitKind::RealTime:
      return time.realtime >= p.until - 1e-9;
    case WaitKind::Until:
      return !p.pred || p.pred();
  }
  return true;
}

void Engine::runRoutines() {
  const size_t n = routines_.size();
  bool anyDead = false;
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].dead) {
      anyDead = true;
      continue;
    }
    Component* owner = routines_[i].owner;
    if (!owner->enabled_ || !owner->object_->activeInHierarchy()) continue;  // paused while inactive
    Routine::Handle h = routines_[i].h;
    if (!routineReady(h.promise())) continue;
    h.resume();
    if (h.done()) routines_[i].dead = true;  // index i is stable: only appends happen meanwhile
    anyDead = anyDead || routines_[i].dead;
  }
  if (anyDead) reapRoutines();
}

void Engine::reapRoutines() {
  for (auto& r : routines_)
    if (r.dead && r.h) {
      routinesToFree_.push_back(r.h);
      r.h = nullptr;
    }
  std::erase_if(routines_, [](const RoutineSlot& r) { return r.dead; });
  for (auto h : routinesToFree_) h.destroy();
  routinesToFree_.clear();
}

void Engine::collectTree(SceneObject& root, std::vector<SceneObject*>& dying) {
  std::vector<SceneObject*>& stack = stackBuf_;
  stack.clear();
  stack.push_back(&root);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->dying_) continue;
    o->dying_ = o->destroyPending_ = true;
    dying.push_back(o);
    for (auto* ch : o->children_) stack.push_back(ch);
  }
}

void Engine::killRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id) r.dead = true;
}

void Engine::killRoutines(Component& owner) {
  for (auto& r : routines_)
    if (r.owner == &owner) r.dead = true;
}

// ---------------------------------------------------------------- destruction

void Engine::processDestroys() {
  if (!delayed_.empty()) {
    for (auto& d : delayed_)
      if (d.at <= time.time)
        if (SceneObject* o = d.ref.get()) markDestroy(*o);
    std::erase_if(delayed_, [this](const DelayedDestroy& d) { return d.at <= time.time || !d.ref.get(); });
  }
  if (toDestroy_.empty()) return;

  // Phase 1: hooks. destroyed() may destroy more objects; they join this batch. The buffers are
  // members so that destroying allocates nothing once they have grown.
  std::vector<SceneObject*>& dying = dyingBuf_;
  dying.clear();
  size_t taken = 0;  // entries of toDestroy_ already collected
  auto collectNew = [&] {
    for (; taken < toDestroy_.size(); ++taken) collectTree(*toDestroy_[taken], dying);
  };
  collectNew();
  for (size_t i = 0; i < dying.size(); ++i) {
    SceneObject* o = dying[i];
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component& c = *o->components_[k];
      if (c.dead_) continue;
      c.dead_ = true;  // its routines are ended with it: they never resume, and are freed below
      if (c.created_) c.destroyed();
    }
    collectNew();
  }
  for (auto& r : routines_)
    if (r.owner->dead_) r.dead = true;
  toDestroy_.clear();
  for (auto* o : dying)
    for (auto* s : systemOrder_) s->objectDestroyed(*o);

  // Phase 2: unlink from every list while the objects can still be read, then free.
  for (auto* o : dying) {
    o->live_ = false;
    drawn_.forget(*o);
  }
  const auto dead = [](Component* c) { return c->dead_; };
  std::erase_if(comps_, dead);
  std::erase_if(fixedComps_, dead);
  std::erase_if(updateComps_, dead);
  std::erase_if(lateComps_, dead);
  std::erase_if(pendingStart_, [](Component* c) { return c->dead_; });
  std::erase_if(order_, [](SceneObject* o) { return o->dying_; });
  reapRoutines();

  // Each surviving parent loses its dying children in one pass, however many there are.
  std::vector<SceneObject*>& parents = stackBuf_;
  parents.clear();
  for (auto* o : dying)
    if (SceneObject* p = o->parent_; p && !p->dying_ && !p->losingChildren_) {
      p->losingChildren_ = true;
      parents.push_back(p);
    }
  for (auto* p : parents) {
    std::erase_if(p->children_, [](const SceneObject* c) { return c->dying_; });
    p->losingChildren_ = false;
    p->treeChanged();
  }
  for (auto* o : dying) {
    const std::uint32_t slot = o->slot_;
    slots_[slot].obj.reset();
    slots_[slot].gen = 0;
    freeSlots_.push_back(slot);
    --liveCount_;
  }
}

}  // namespace eng
