#pragma once
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "game/world/zone.h"

namespace game {

/// What every course generator shares: the zone table, the tilt that wanders within
/// [minAngle, maxAngle], the floor and zone draws, the scenery along a piece and where a yolk
/// floats. The run's generator and the race's build on it; they differ in what they do with a
/// piece once it is drawn and in whom they tell about a new zone.
class SlopeBuilder : public eng::Component {
 public:
  // ---- set in the scene ----
  float zoneLen = 150;      ///< mean zone length, world units
  std::vector<Zone> zones;  ///< the zone table; a course starts in zone 0
  float floorDist = 1.4f;   ///< height of a yolk above the middle of its piece

  // ---- fixed ----
  static constexpr float minAngle = -55;       ///< lowest tilt, degrees (negative is downhill)
  static constexpr float maxAngle = 5;         ///< highest tilt, degrees
  static constexpr float maxJump = 45;         ///< largest tilt change between two pieces, degrees
  static constexpr float sceneryDepth = 0.5f;  ///< scenery stands this much further back
  static constexpr float pieceDepth = -1;      ///< depth of every piece after the first
  static constexpr float yolkDepth = -0.4f;

  // ---- working state (public for inspection) ----
  eng::Vec2 on{};  ///< where the next piece starts
  float onDepth = 0;
  float zoneC = 0;          ///< slope still to build in the current zone
  std::vector<float> sums;  ///< per zone, the sum of its floorProb
  float zoneSums = 0;
  int zone = 0;
  float loc = 0;
  float pastAngle = 0;  ///< tilt of the last piece, degrees

  /// Draws the index of a floor of `z`; `sum` is the sum of its floorProb.
  int pickRandomFloor(const Zone& z, float sum);
  /// Draws the next zone by the weights (fallback zone 0) and starts its length; what else a zone
  /// change does is the generator's.
  virtual void genNewZone();

  /// The floor index a draw `r` picks from the weights (the first k with r ≤ the remainder; 0 if none).
  static int floorForDraw(const std::vector<float>& floorProb, float r);
  /// The range the next tilt is drawn from, given the last one.
  static std::pair<float, float> tiltRange(float pastAngle);
  /// Where a yolk floats over the piece from `a` to `b`: `dist` above its middle, away from the surface.
  static eng::Vec2 yolkSpot(eng::Vec2 a, eng::Vec2 b, float dist);

 protected:
  /// One drawn piece: from S (at depth sDepth) to E, tilted A degrees, floor `floor` of `zone`.
  struct Piece {
    eng::Vec2 S, E;
    float sDepth = 0;
    float A = 0;
    int zone = 0;
    int floor = 0;
    float L = 0;
    const eng::Template* F = nullptr;
  };

  /// zoneC = zoneLen and the weight sums of the zone table.
  void resetZoneTables();
  /// Draws the next piece's tilt and floor and where it ends. False (after the tilt draw) when no
  /// zone is authored.
  bool drawPiece(Piece& p);
  /// Draws the yolk chance of the piece's zone: true when this piece gets one.
  bool drawYolk(const Piece& p) const;
  /// Places the scenery of the piece's zone along it (made here, not tracked).
  void placeScenery(const Piece& p);
  /// Moves the next piece's start to this piece's end; a used-up zone makes way for a new one.
  void advance(const Piece& p);
  /// Tells the piece laid before `piece` (tilted `tilt` degrees) how the slope bends at their joint,
  /// so that the earth under the joint is drawn whole.
  void joinToLast(eng::SceneObject& piece, float tilt);

 private:
  eng::ObjRef lastPiece_;
  float lastTilt_ = 0;
};

}  // namespace game
