#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "game/world/slope_builder.h"

namespace eng {
class UIText;
}

namespace game {

class BackgroundChanger;

/// Builds the endless slope of a run ahead of the egg, one straight floor piece per GenNew() call:
/// each piece starts where the last one ended, tilted by an angle that wanders within
/// [minAngle, maxAngle]. Pieces come from the current zone; a zone lasts about `zoneLen` units.
/// Owns the floor pieces it made and destroys the oldest past `QSize`. Places the egg on the
/// fifth piece.
class SpawnScript : public SlopeBuilder {
 public:
  // ---- set in the scene ----
  int QSize = 40;                        ///< floor pieces alive at once
  eng::UIText* hiScoreText = nullptr;    ///< shows "BEST : <best>" (may be null)
  BackgroundChanger* bChange = nullptr;  ///< told at every zone change (may be null)
  const eng::Template* yolk = nullptr;   ///< the yolk pickup

  int movePlayerAt = 5;  ///< pieces until the egg is placed

  /// Builds one piece (with its yolk and scenery) and returns where it starts. At most once a frame.
  eng::Vec2 GenNew();
  /// Draws the next zone, starts its length and tells the background changer.
  void genNewZone() override;
  /// Places one yolk `floorDist` above the middle of the piece from `a` to `b`.
  void spawnYolk(eng::Vec2 a, eng::Vec2 b);

  /// Floor pieces alive now, oldest first.
  int liveFloorCount() const { return count_; }
  /// The oldest floor piece still held (empty ref when none).
  eng::ObjRef oldestFloor() const { return count_ ? ring_[head_] : eng::ObjRef{}; }

  void start() override;

 private:
  void push(eng::ObjRef piece);
  // The queue of pieces, as a ring so the steady state allocates nothing.
  std::vector<eng::ObjRef> ring_;
  int head_ = 0, count_ = 0;
};

}  // namespace game
