#include "engine/core/drawn_poses.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/scene_object.h"

namespace eng {

namespace {

// Changes whenever a transform on the chain from `o` to its root is written, or the chain is
// re-parented: a move that no step made.
std::uint64_t chainStamp(const SceneObject* o) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (; o; o = o->parent()) {
    mix(reinterpret_cast<std::uintptr_t>(o));
    mix(o->transformVersion());
  }
  return h;
}

}  // namespace

DrawnPoses::~DrawnPoses() {
  for (Entry& e : entries_)
    if (e.obj) e.obj->drawnSlot_ = -1;
}

void DrawnPoses::restart(Entry& e) const {
  e.fromPos = e.obj->position();
  e.fromRot = e.obj->rotation();
  e.stamp = chainStamp(e.obj);
}

void DrawnPoses::add(SceneObject& o) {
  assert(!shown_);
  if (o.drawnSlot_ >= 0) return;
  o.drawnSlot_ = static_cast<int>(entries_.size());
  Entry& e = entries_.emplace_back();
  e.obj = &o;
  restart(e);
  ++live_;
}

bool DrawnPoses::has(const SceneObject& o) const { return o.drawnSlot_ >= 0; }

void DrawnPoses::snap(SceneObject& o) {
  if (o.drawnSlot_ >= 0) restart(entries_[static_cast<size_t>(o.drawnSlot_)]);
}

void DrawnPoses::forget(SceneObject& o) {
  assert(!shown_);
  if (o.drawnSlot_ < 0) return;
  entries_[static_cast<size_t>(o.drawnSlot_)].obj = nullptr;
  o.drawnSlot_ = -1;
  holes_ = true;
  --live_;
  // Also while off (nothing compacts then) the list stays at most twice the objects it holds.
  if (entries_.size() > 64 && static_cast<size_t>(live_) * 2 < entries_.size()) compact();
}

void DrawnPoses::compact() {
  if (!holes_) return;
  std::erase_if(entries_, [](const Entry& e) { return e.obj == nullptr; });
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].obj->drawnSlot_ = static_cast<int>(i);
  holes_ = false;
}

void DrawnPoses::drawWith(SceneObject& follower, const SceneObject& leader) {
  if (!enabled_) return;  // nothing is drawn: keep nothing
  const ObjRef f = follower.ref();
  for (Link& l : links_)
    if (l.follower == f) {
      l.leader = leader.ref();
      l.frame = time_.frameCount;
      return;
    }
  Link& l = links_.emplace_back();
  l.follower = f;
  l.leader = leader.ref();
  l.frame = time_.frameCount;
}

void DrawnPoses::setEnabled(bool on) {
  if (on && !enabled_)
    for (Entry& e : entries_)
      if (e.obj) restart(e);
  if (!on) links_.clear();
  enabled_ = on;
}

void DrawnPoses::beforeStep() {
  compact();
  for (Entry& e : entries_) {
    e.fromPos = e.obj->position();
    e.fromRot = e.obj->rotation();
  }
}

void DrawnPoses::afterStep() {
  for (Entry& e : entries_)
    if (e.obj) e.stamp = chainStamp(e.obj);  // a hook of the step may have forgotten one
}

void DrawnPoses::show(float f) {
  assert(!shown_ && "drawn poses are shown once at a time");
  shown_ = true;
  if (!enabled_) return;
  compact();
  // First every drawn pose from the logic poses, then the moves: a child placed after its parent
  // moved would otherwise read its parent's drawn pose as its logic one.
  const bool between = f < 1;
  for (Entry& e : entries_) {
    e.moved = false;
    if (!between || chainStamp(e.obj) != e.stamp) continue;  // moved since the step: drawn there
    const Vec2 at = e.obj->position();
    const float rot = e.obj->rotation();
    e.drawPos = e.fromPos + (at - e.fromPos) * f;
    e.drawRot = e.fromRot + shortTurn(rot - e.fromRot) * f;
    e.moved = e.drawPos != at || e.drawRot != rot;
  }
  std::erase_if(links_, [this](const Link& l) { return l.frame != time_.frameCount || !l.follower.get(); });
  for (Link& l : links_) {
    l.obj = l.follower.get();
    const SceneObject* leader = l.leader.get();
    l.moved = leader != nullptr;
    if (!leader) continue;
    l.followerPos = l.obj->position();
    l.leaderPos = leader->position();
  }
  for (Entry& e : entries_) {
    if (!e.moved) continue;
    e.keptPos = e.obj->localPos_;
    e.keptRot = e.obj->localRot_;
    e.obj->placeForDrawing(e.drawPos, e.drawRot);
  }
  placeFollowers();
}

void DrawnPoses::placeFollowers() {
  for (Link& l : links_) l.placed = !l.moved;  // a link without a leader moves nothing
  // A follower is placed once its leader stands where it is drawn: after the entries (done), and
  // after the link that places the leader, if it follows something too. Links are few (a camera,
  // a picture or two, the racers' names): a pass over them per chain link is cheap.
  const auto waitsFor = [this](const Link& l) {
    for (const Link& m : links_)
      if (!m.placed && &m != &l && m.obj == l.leader.get()) return true;
    return false;
  };
  for (bool progress = true; progress;) {
    progress = false;
    for (Link& l : links_) {
      if (l.placed || waitsFor(l)) continue;
      l.placed = progress = true;
      const Vec2 by = l.leader.get()->position() - l.leaderPos;
      l.moved = by != Vec2{};
      if (!l.moved) continue;
      l.keptPos = l.obj->localPos_;
      l.keptRot = l.obj->localRot_;
      l.obj->placeForDrawing(l.followerPos + by, l.obj->rotation());
    }
  }
  for (Link& l : links_)
    if (!l.placed) l.moved = false;  // a ring of followers: drawn where they are
}

void DrawnPoses::hide() {
  shown_ = false;
  if (!enabled_) return;
  for (Link& l : links_)
    if (l.moved) l.obj->restoreAfterDrawing(l.keptPos, l.keptRot);
  for (Entry& e : entries_)
    if (e.moved) e.obj->restoreAfterDrawing(e.keptPos, e.keptRot);
}

DrawnPoses::Shown::Shown(DrawnPoses& p, float f) : p_(p) { p_.show(clamp01(f)); }
DrawnPoses::Shown::~Shown() { p_.hide(); }

}  // namespace eng
