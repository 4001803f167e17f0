#pragma once
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

/// Removes its own object `waitTime` seconds of game time after it starts (shell pieces, splats,
/// cloud puffs). Waits while the game is paused.
class DieScript : public eng::Component {
 public:
  float waitTime = 2;
  /// The waiting routine started at start().
  eng::Routine Die();
  void start() override;
};

}  // namespace game
