#pragma once
#include "engine/core/component.h"

namespace game {

/// Reacts to the device back key (Escape) with the actions its flags choose, all of them in this
/// order. Only `exitapp` and `ingame` act for now: the shop, statistics, leaderboard and lobby
/// screens do not exist yet, so their flags are accepted and do nothing.
class BackButtonSenseScript : public eng::Component {
 public:
  bool exitapp = false;      ///< quit the application
  bool shop = false;         ///< leave the shop (no shop screen yet)
  bool stats = false;        ///< leave the statistics screen (not built yet)
  bool leaderboard = false;  ///< leave the leaderboard (not built yet)
  bool multiplayer = false;  ///< step back in the lobby (not built yet)
  bool ingame = false;       ///< pause the run through "Controller"

  void update() override;
};

}  // namespace game
