#pragma once
#include <functional>

#include "engine/core/component.h"

namespace game {

/// Reacts to the device back key (Escape) with the actions its flags choose; with several flags
/// set, all of their actions run, in this order.
class BackButtonSenseScript : public eng::Component {
 public:
  bool exitapp = false;      ///< quit the application
  bool shop = false;         ///< leave the shop: ShopController.shopExit on "ShopController"
  bool stats = false;        ///< leave the statistics: StatsController.OnBack on "StatsController"
  bool leaderboard = false;  ///< leave the score board: LBCont2.onBack on "LBCont"
  /// In the online scene: while an object named "BackButton" is active, step back in the lobby
  /// (lobbyBack); otherwise pause (or resume) the race through "Controller".
  bool multiplayer = false;
  bool ingame = false;  ///< pause the run through "Controller" (resume it when paused)

  /// The lobby's step back (CustomHUD.pressBack), set by the lobby while it exists.
  static inline std::function<void()> lobbyBack;

  void update() override;
};

}  // namespace game
