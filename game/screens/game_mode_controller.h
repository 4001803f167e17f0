#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

/// The race settings of the lobby's host set-up menu, as far as the mode buttons need them: the
/// objects shown only while "RaceMode" is chosen. The lobby's set-up menu fills raceModeObjs and adds
/// the length field and the egg-only switch.
class GamemodeSettingsController {
 public:
  static inline std::vector<eng::SceneObject*> raceModeObjs;
  /// Hides every race-mode setting.
  static void allOff();
  /// Shows the race-mode settings again if the chosen mode is "RaceMode".
  static void updateSettings();
};

/// The row of online game-mode buttons in the lobby's host set-up menu; its children are the buttons,
/// button i choosing mode `game_mode_ids[i]` ("OpenMode", "RaceMode", "ZenMode").
class GameModeController : public eng::Component {
 public:
  std::vector<std::string> game_mode_ids;
  eng::Color selectedCol{0.99f, 0.8f, 0.26f, 1};
  eng::Color normalCol{1, 1, 1, 1};
  /// The children in child order, gathered at start.
  std::vector<eng::SceneObject*> buttons;

  /// Chooses mode i: stores it in Constants.online_gamemode, marks button i, refreshes the settings.
  void changeGM(int i);

  void start() override;
};

}  // namespace game
