#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

namespace eng {

class SceneObject;

/// Where objects moved in physics steps are drawn: between their poses at the last two steps.
///
/// Game logic moves bodies (and whatever a fixedUpdate() moves) only in 0.02 s steps, while a
/// screen shows 60 to 144 frames a second. Drawn at their logic poses, such objects would stand
/// still for a frame or two and then jump. Each step this keeps the pose an object had before it;
/// drawing places the object at lerp(before, after, f) (the shortest way round for the angle), f
/// being how far game time has gone into the next step. Drawing is then up to one step behind the
/// logic, and moves evenly.
///
/// Only drawing sees these poses, inside a Shown scope: update(), fixedUpdate(), the physics and
/// the visibility hooks always read the logic pose. Nothing is kept while interpolation is off
/// (the default, and a headless game's state: the renderer switches it on when it opens).
///
/// An object moved outside a physics step (a restart, a scene load, a network snap: any write
/// between two steps) is drawn where it is, and a step starts from there: a teleport never glides.
/// One moved inside a step by something that is not motion calls snap().
class DrawnPoses {
 public:
  /// Frames are counted by `time` (links last one frame).
  explicit DrawnPoses(const Time& time) : time_(time) {}
  DrawnPoses(const DrawnPoses&) = delete;
  DrawnPoses& operator=(const DrawnPoses&) = delete;
  ~DrawnPoses();

  /// Draws `o` between its step poses from now on, until it is destroyed. Its first steps start
  /// from the pose it has now. Objects are placed in the order they were added: add a parent
  /// before a child that is interpolated too.
  void add(SceneObject& o);
  /// Whether `o` is drawn between its step poses.
  bool has(const SceneObject& o) const;
  /// The next drawing shows `o` where it is now, and the next step starts from here.
  void snap(SceneObject& o);
  /// For this frame's drawing: `follower` is drawn moved by as much as `leader` is drawn away from
  /// its logic pose (a camera kept on a body, a picture kept on it). Call it every frame once the
  /// follower is placed; a link not renewed in a frame is dropped. The leader may follow another
  /// object itself, linked before or after (a name kept on a marker that is kept on a body). The
  /// follower may be a body (placed every frame, it is drawn where it is placed, and so moved by its
  /// link only); it must not be a child of something interpolated.
  void drawWith(SceneObject& follower, const SceneObject& leader);

  /// Off: nothing is kept or moved. Switching it on starts every object from its pose now.
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }

  /// Objects interpolated now (for tests and tools).
  int count() const { return live_; }
  /// Entries held, those of freed objects not yet swept out included (for tests).
  int capacityInUse() const { return static_cast<int>(entries_.size()); }

  /// While it lives, interpolated objects and their followers stand at their drawn poses; their
  /// logic poses come back exactly, bit for bit, when it ends. Only drawing opens one, and nothing
  /// may move objects while it is open. `f` is the fraction of a step (0..1) game time has gone
  /// past the last step.
  class Shown {
   public:
    Shown(DrawnPoses& p, float f);
    ~Shown();
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

   private:
    DrawnPoses& p_;
  };

  // ---- the frame loop's calls ----
  /// Before the components' fixedUpdate() of a step: every object's pose becomes its "before".
  /// Only while enabled.
  void beforeStep();
  /// After the systems' fixedStep(): the poses now are the steps' results. Only while enabled.
  void afterStep();
  /// `o` is being freed.
  void forget(SceneObject& o);

 private:
  struct Entry {
    SceneObject* obj;  // null once forgotten (compacted away later)
    Vec2 fromPos;      // world pose before the last step
    float fromRot;
    std::uint64_t stamp;  // the transform chain after the last step
    // While shown: where it is drawn, the local pose to put back, and whether it was moved.
    Vec2 drawPos;
    float drawRot;
    Vec2 keptPos;
    float keptRot;
    bool moved;
  };
  struct Link {
    ObjRef follower, leader;
    std::uint64_t frame;
    // While shown: the follower, its local position to put back, its and the leader's logic
    // world positions, and whether it was moved.
    SceneObject* obj;
    Vec2 keptPos, followerPos, leaderPos;
    float keptRot;
    bool moved, placed;
  };

  void restart(Entry& e) const;
  void compact();
  void show(float f);
  void placeFollowers();
  void hide();

  const Time& time_;
  std::vector<Entry> entries_;
  std::vector<Link> links_;
  int live_ = 0;
  bool enabled_ = false, holes_ = false, shown_ = false;
};

}  // namespace eng
