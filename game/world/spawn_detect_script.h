#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class SpawnScript;

/// The spawn trigger, on "SpawnDetect": stands at the start of the newest floor piece and asks
/// the generator for another piece, one a physics step, while it is less than `dist` ahead of the
/// egg: the course, and the egg's drop onto its fifth piece, come at the same steps at any frame rate.
/// An egg that has fallen more than 40 units below the newest piece is hurt.
class SpawnDetectScript : public eng::Component {
 public:
  /// The terrain generator (set in the scene).
  eng::CompRef<SpawnScript> Spawner;
  /// The egg, taken when the scene starts.
  eng::ObjRef Player;
  /// Look-ahead distance in world units.
  float dist = 50;

  /// How far below the newest piece's start the egg may fall before it takes damage.
  static constexpr float fallDepth = 40;
  static constexpr float fallDamage = 10;

  void start() override;
  void fixedUpdate() override;
};

}  // namespace game
