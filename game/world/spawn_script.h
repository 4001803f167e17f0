#pragma once
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "game/world/zone.h"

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
class SpawnScript : public eng::Component {
 public:
  // ---- set in the scene ----
  int QSize = 40;                        ///< floor pieces alive at once
  eng::UIText* hiScoreText = nullptr;    ///< shows "BEST : <best>" (may be null)
  float zoneLen = 150;                   ///< mean zone length, world units
  BackgroundChanger* bChange = nullptr;  ///< told at every zone change (may be null)
  std::vector<Zone> zones;               ///< the zone table; the run starts in zone 0
  const eng::Template* yolk = nullptr;   ///< the yolk pickup
  float floorDist = 1.4f;                ///< height of a yolk above the middle of its piece

  // ---- fixed ----
  static constexpr float minAngle = -55;       ///< lowest tilt, degrees (negative is downhill)
  static constexpr float maxAngle = 5;         ///< highest tilt, degrees
  static constexpr float maxJump = 45;         ///< largest tilt change between two pieces, degrees
  static constexpr float sceneryDepth = 0.5f;  ///< scenery stands this much further back
  static constexpr float pieceDepth = -1;      ///< depth of every piece after the first
  static constexpr float yolkDepth = -0.4f;

  // ---- working state (public for the online twin and for inspection) ----
  eng::Vec2 on{};  ///< where the next piece starts
  float onDepth = 0;
  float zoneC = 0;          ///< slope still to build in the current zone
  std::vector<float> sums;  ///< per zone, the sum of its floorProb
  float zoneSums = 0;
  int zone = 0;
  int movePlayerAt = 5;  ///< pieces until the egg is placed
  float loc = 0;
  float pastAngle = 0;  ///< tilt of the last piece, degrees

  /// Builds one piece (with its yolk and scenery) and returns where it starts. At most once a frame.
  eng::Vec2 GenNew();
  /// Draws the index of a floor of `z`; `sum` is the sum of its floorProb.
  int pickRandomFloor(const Zone& z, float sum);
  /// Draws the next zone, starts its length and tells the background changer.
  void genNewZone();
  /// Places one yolk `floorDist` above the middle of the piece from `a` to `b`.
  void spawnYolk(eng::Vec2 a, eng::Vec2 b);

  /// The floor index a draw `r` picks from the weights (the first k with r ≤ the remainder; 0 if none).
  static int floorForDraw(const std::vector<float>& floorProb, float r);
  /// The range the next tilt is drawn from, given the last one.
  static std::pair<float, float> tiltRange(float pastAngle);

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
