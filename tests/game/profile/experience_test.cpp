// The experience curve, level-ups and their notices.
#include <gtest/gtest.h>

#include "game/profile/check_script.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/screens/unlock_panel_script.h"
#include "support/headless.h"

using game::Constants;
namespace keys = game::keys;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;

// Reaching level n takes 50 * n * (n + 1) points in total, and experience_points holds what is
// left over within the level. A gain of 350 passes the 300 for level 2 and leaves 50. Notices
// count levels from 1, so stored level 2 reads "level 3", and a gain that crosses several levels
// announces the last one.
TEST(Experience, GainsLevelUpAlongTheCurveWithOneNotice) {
  struct Case {
    std::vector<int> gains;
    int level, xp;
    std::vector<std::string> notices;
  };
  const Case cases[] = {
      {{350}, 2, 50, {"Sunny reached level 3"}},
      {{100}, 1, 0, {"Sunny reached level 2"}},
      {{99}, 0, 99, {}},
      {{0}, 0, 0, {}},
      {{60, 60, 250}, 2, 70, {"Sunny reached level 2", "Sunny reached level 3"}},
      {{5950}, 10, 450, {"Sunny reached level 11"}},  // 50 * 10 * 11 = 5500 to reach level 10
  };
  for (const auto& c : cases) {
    // Levels and experience are static, so a case run in the same process would start from the
    // previous one's totals.
    EXPECT_TRUE(inFreshProcess([&] {
      HeadlessGame g;
      g.load("MainMenu");
      for (int gain : c.gains) Constants::AddXP(gain, 0);
      EXPECT_EQ(Constants::egg_levels[0], c.level);
      EXPECT_EQ(Constants::experience_points[0], c.xp);
      EXPECT_EQ(g.prefs().getInt(keys::eggLevel(0)), c.level);
      EXPECT_EQ(g.prefs().getInt(keys::eggProgress(0)), c.xp);
      auto* panel = g.engine().find("UnlockPanel")->get<game::UnlockPanelScript>();
      EXPECT_EQ(panel->shown(), c.notices);
      EXPECT_FALSE(game::CheckScript::CHECK());
    }));
  }
}

TEST(Experience, GainWhileTamperedIsDropped) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.load("MainMenu");
    // Written straight to the store without refreshing its hash, so the profile no longer checks
    // out when the experience arrives. Accepted, the 500 points would have given level 2.
    g.prefs().setInt(keys::COINS, 77);
    Constants::AddXP(500, 0);
    EXPECT_EQ(Constants::egg_levels[0], 0);
    EXPECT_EQ(Constants::experience_points[0], 0);
  }));
}

TEST(Experience, LevelsWithoutNoticePanelStillHappen) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.load("MainMenu");
    g.engine().find("UnlockPanel")->setActive(false);
    // Exactly the 300 points that level 2 takes, so the level must rise with the panel inactive.
    Constants::AddXP(300, 22);
    EXPECT_EQ(Constants::egg_levels[22], 2);
  }));
}

TEST(Experience, ResetPutsEveryEggBackToTheStart) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.load("MainMenu");
    // 700 points give level 3 with 100 left over and 150 give level 1 with 50, so both eggs have a
    // level and progress to clear.
    Constants::AddXP(700, 0);
    Constants::AddXP(150, 22);
    Constants::RESET_XP();
    for (int i = 0; i < Constants::eggNo; ++i) {
      // The default of -1 tells a stored 0 from a key that is absent.
      EXPECT_EQ(Constants::egg_levels[static_cast<size_t>(i)], 0);
      EXPECT_EQ(g.prefs().getInt(keys::eggProgress(i), -1), 0);
    }
    EXPECT_FALSE(game::CheckScript::CHECK());
  }));
}
