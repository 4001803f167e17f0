/*
 * Drives the statistics screen as a loaded scene, reading the egg's name, its record text and the
 * lock covers through the controller. Records are written to the preferences under keys built from
 * the egg's number, and a tap on that egg brings them to the text. The last test follows the
 * buttons and the back action between the scenes.
 */
#include "game/screens/stats_controller.h"

#include <gtest/gtest.h>

#include "game/profile/constants.h"
#include "screens_fixture.h"

namespace {

using game::Constants;
using game::StatsController;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;

struct Stats {
  HeadlessGame g;
  StatsController* stats = nullptr;
  Stats() {
    g.load("MainMenu");
    g.step();
    g.engine().loadScene("Stats");
    g.step(3);
    stats = g.engine().findComponent<StatsController>();
  }
  // Relies on the order of children: the third child of an egg's entry is its lock cover.
  bool locked(int egg) { return stats->getI(egg)->child(2).activeSelf(); }
};

TEST(StatsController, FreshProfileShowsZerosAndLocksAllButTheStartingAndGoldEggs) {
  EXPECT_TRUE(inFreshProcess([] {
    Stats s;
    ASSERT_NE(s.stats, nullptr);
    EXPECT_EQ(s.stats->nam->text, Constants::Eggs[0].name);
    EXPECT_EQ(s.stats->t->text,
              "High score : 0\nMost damage taken : 0.0\nHighest speed : 0.0\nTotal coins earned : 0\n");
    for (int i = 0; i < Constants::eggNo; ++i) EXPECT_EQ(s.locked(i), i != 0 && i != 22) << "egg " << i;
  }));
}

TEST(StatsController, RecordsAreShownWithOneDecimalForAnyEggTouched) {
  EXPECT_TRUE(inFreshProcess([] {
    Stats s;
    // Written after the scene has started, so the text can only be right if the tap reads the
    // preferences again.
    s.g.prefs().setInt("EGG5_Score", 321);
    s.g.prefs().setFloat("EGG5_Damage", 12.345f);
    s.g.prefs().setFloat("EGG5_Speed", 7);
    s.g.prefs().setInt("EGG5_TotScore", 40);
    testsupport::tap(s.g, *s.stats->getI(5));
    EXPECT_EQ(s.stats->nam->text, Constants::Eggs[5].name);
    EXPECT_EQ(s.stats->t->text,
              "High score : 321\nMost damage taken : 12.3\nHighest speed : 7.0\nTotal coins earned : 40\n");
    EXPECT_TRUE(s.locked(5)) << "touching a locked egg changes no cover";
  }));
}

TEST(StatsController, LeadsBackToTheMenuAndOnToTheScoreBoardWhichComesBack) {
  EXPECT_TRUE(inFreshProcess([] {
    Stats s;
    testsupport::tap(s.g, "LeaderboardButton");
    EXPECT_EQ(s.g.engine().sceneName(), "Leaderboard");
    testsupport::back(s.g);
    EXPECT_EQ(s.g.engine().sceneName(), "Stats");
    s.g.step();
    testsupport::tap(s.g, "BackButton");
    EXPECT_EQ(s.g.engine().sceneName(), "MainMenu");
    // The button has already led to the menu, so the scene is loaded afresh to try the back action
    // from it too.
    s.g.engine().loadScene("Stats");
    s.g.step(2);
    testsupport::back(s.g);
    EXPECT_EQ(s.g.engine().sceneName(), "MainMenu");
  }));
}

}  // namespace
