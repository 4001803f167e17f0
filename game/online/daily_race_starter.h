#pragma once
#include "engine/core/component.h"

namespace game {

class CustomHUD;

/// The unattended daily race host: on a race-starter build (Constants::IS_RACE_STARTER, the
/// `--race-starter` flag) it plays as "_host" (not stored), sets the daily race's mode, length and
/// room size and opens the "Daily Race" room at once. On any other build it does nothing. Once the
/// room it opened has ended, the program quits (the next day's race is a new launch).
class DailyRaceStarter : public eng::Component {
 public:
  /// The daily race room's capacity, the unattended host included.
  static constexpr int kMatchSize = 15;

  void start() override;
  void update() override;
  /// Opens the daily race room.
  void StartDailyRace();

 private:
  CustomHUD* hud_ = nullptr;
  bool opened_ = false, inRoom_ = false;
};

}  // namespace game
