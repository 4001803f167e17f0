/*
 * Builds a row of three mode buttons by hand and presses them through changeGM. Each press must
 * store the matching mode id in Constants, recolour the whole row and show or hide the object that
 * belongs to race mode.
 */
#include "game/screens/game_mode_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui_image.h"
#include "game/profile/constants.h"
#include "support/headless.h"

namespace {

using game::GameModeController;
using game::GamemodeSettingsController;

TEST(GameModeController, OnlyThePressedButtonIsMarkedAndRaceModeShowsItsSettings) {
  testsupport::HeadlessGame g;
  auto& e = g.engine();
  auto& row = e.create("Modes");
  auto& modes = row.add<GameModeController>();
  modes.game_mode_ids = {"OpenMode", "RaceMode", "ZenMode"};
  const eng::Color grey{0.5f, 0.5f, 0.5f, 1};
  // Creation order matters: button i is read back as child i of the row and paired with
  // game_mode_ids[i].
  for (int i = 0; i < 3; ++i) e.create("Mode" + std::to_string(i), &row).add<eng::UIImage>(grey);
  auto& length = e.create("RaceLength");
  GamemodeSettingsController::raceModeObjs = {&length};
  e.activate(row);
  e.activate(length);
  g.step();
  auto colour = [&](int i) { return row.child(i).get<eng::UIImage>()->color; };
  EXPECT_EQ(colour(0), modes.selectedCol);
  EXPECT_EQ(colour(1), grey) << "the others keep their scene colour until a choice";

  struct Step {
    int press;
    bool settingsShown;
  };
  // Pressing 1 twice running shows that a repeat keeps the settings open rather than toggling
  // them.
  for (const Step s : {Step{1, true}, Step{1, true}, Step{2, false}, Step{0, false}, Step{1, true}}) {
    modes.changeGM(s.press);
    EXPECT_EQ(game::Constants::online_gamemode, modes.game_mode_ids[static_cast<size_t>(s.press)]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(colour(i), i == s.press ? modes.selectedCol : modes.normalCol);
    EXPECT_EQ(length.activeSelf(), s.settingsShown) << "after pressing " << s.press;
  }
  // The list is static and points at an object of this test's engine, so it is emptied before that
  // engine goes.
  GamemodeSettingsController::raceModeObjs.clear();
}

}  // namespace
