#pragma once
#include "engine/core/component.h"

namespace game {

/// The leaderboard's way back, on the object "LBCont": the back button and the device back key.
class LBCont2 : public eng::Component {
 public:
  /// Loads the statistics screen.
  void onBack();
};

}  // namespace game
