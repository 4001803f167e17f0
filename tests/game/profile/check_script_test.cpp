// The integrity check: every kind of tampering is found, logged once and repaired.
#include "game/profile/check_script.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "support/headless.h"

using game::CheckScript;
using game::Constants;
namespace keys = game::keys;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;

namespace {

// A profile with some progress: coins, an unlocked egg, levels and best scores.
void playSome(HeadlessGame& g) {
  g.load("MainMenu");
  Constants::ChangeCoins(500);
  Constants::UnlockEgg(3);
  Constants::UnlockEgg(23);
  Constants::AddXP(350, 0);
  Constants::AddXP(120, 3);
  for (int i : {1, 3, 5}) {
    g.prefs().setInt(keys::eggScore(i), 100 * i);
    CheckScript::H_EGG_SCORE(i);
  }
  ASSERT_FALSE(CheckScript::CHECK());
}

}  // namespace

TEST(CheckScript, EachTamperingIsLoggedAndRepaired) {
  struct Case {
    const char* what;
    std::function<void(eng::Prefs&)> tamper;
    const char* line;
    std::function<void(eng::Prefs&)> verify;
  };
  const Case cases[] = {
      {"raised coins", [](eng::Prefs& p) { p.setInt(keys::COINS, 9999); }, "COIN HASH CHEAT",
       [](eng::Prefs& p) {
         EXPECT_EQ(Constants::GetCoins(), 0);
         EXPECT_EQ(p.getInt(keys::COINS), 0);
       }},
      {"coins zeroed while the game holds 500", [](eng::Prefs& p) { p.setInt(keys::COINS, 0); },
       "COIN COUNT CHEAT", [](eng::Prefs&) { EXPECT_EQ(Constants::GetCoins(), 0); }},
      {"coin hash deleted", [](eng::Prefs& p) { p.deleteKey(keys::COIN_HASH); },
       "who deleted the scroogé variable",
       [](eng::Prefs& p) {
         EXPECT_EQ(Constants::GetCoins(), 0);
         EXPECT_TRUE(p.hasKey(keys::COIN_HASH));
       }},
      {"egg 5 unlocked by hand", [](eng::Prefs& p) { p.setInt(keys::egg(5), 1); }, "EGG UNLOCK CHEAT",
       [](eng::Prefs& p) {
         for (int i = 0; i < Constants::eggNo; ++i)
           EXPECT_EQ(p.getInt(keys::egg(i)), (i == 0 || i == 22) ? 1 : 0) << i;
       }},
      {"levels hash deleted", [](eng::Prefs& p) { p.deleteKey(keys::XP_HASH); }, "XP CHEAT",
       [](eng::Prefs& p) {
         for (int i = 0; i < Constants::eggNo; ++i) {
           EXPECT_EQ(Constants::egg_levels[static_cast<size_t>(i)], 0);
           EXPECT_EQ(p.getInt(keys::eggLevel(i), -1), 0);
         }
       }},
      {"level raised", [](eng::Prefs& p) { p.setInt(keys::eggLevel(3), 9); }, "XP CHEAT",
       [](eng::Prefs&) { EXPECT_EQ(Constants::egg_levels[3], 0); }},
      {"best score of egg 3 edited", [](eng::Prefs& p) { p.setInt(keys::eggScore(3), 5000); },
       "EGG HIGH SCORE CHEAT",
       [](eng::Prefs& p) {
         EXPECT_EQ(p.getInt(keys::eggScore(3)), 0);
         EXPECT_EQ(p.getInt(keys::eggScore(1)), 100);
         EXPECT_EQ(p.getInt(keys::eggScore(5)), 500);
       }},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(inFreshProcess([&] {
      HeadlessGame g;
      playSome(g);
      g.log().clear();
      c.tamper(g.prefs());
      EXPECT_TRUE(CheckScript::CHECK());
      EXPECT_EQ(g.log().count(c.line), 1) << c.what;
      c.verify(g.prefs());
      g.log().clear();
      EXPECT_FALSE(CheckScript::CHECK()) << c.what << ": the repair must pass the next check";
      EXPECT_TRUE(g.log().lines().empty()) << c.what;
    })) << c.what;
  }
}

TEST(CheckScript, UnnoticedEdits) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    playSome(g);
    // Experience of an egg still at level 0 is outside the levels hash.
    g.prefs().setInt(keys::eggProgress(7), 60);
    // A locked current egg falls back to egg 0 without a word.
    Constants::currentEgg = 9;
    g.log().clear();
    EXPECT_FALSE(CheckScript::CHECK());
    EXPECT_EQ(Constants::currentEgg, 0);
    EXPECT_TRUE(g.log().lines().empty());
  }));
}

TEST(CheckScript, SelectedLockedEggFallsBackAtLoad) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.prefs().setInt(keys::CURRENT_EGG, 12);
    g.load("MainMenu");
    EXPECT_EQ(Constants::currentEgg, 0);
    EXPECT_EQ(g.log().countContaining("CHEAT"), 0);
  }));
}

TEST(CheckScript, AnEggOutsideTheCatalogueIsNotOwned) {
  // Its flag is outside the unlock hash; the same index also follows a catalogue that shrank.
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.prefs().setInt(keys::CURRENT_EGG, 999);
    g.prefs().setInt(keys::egg(999), 1);
    g.load("MainMenu");
    EXPECT_EQ(Constants::currentEgg, 0);
    Constants::currentEgg = -3;
    EXPECT_FALSE(CheckScript::CHECK());
    EXPECT_EQ(Constants::currentEgg, 0);
  }));
}

TEST(CheckScript, TamperedLaunchStillLoadsTheRepairedLevels) {
  testsupport::TempDir dir;
  EXPECT_TRUE(inFreshProcess([&] {
    HeadlessGame g(dir.path());
    playSome(g);
  }));
  EXPECT_TRUE(inFreshProcess([&] {
    HeadlessGame g(dir.path());
    g.prefs().setInt(keys::COINS, 123456);  // tampering elsewhere than the levels
    g.load("MainMenu");
    EXPECT_EQ(g.log().count("COIN HASH CHEAT"), 1);
    // The levels were not tampered with; they are loaded after the repair...
    EXPECT_EQ(Constants::egg_levels[0], 2);
    EXPECT_EQ(Constants::experience_points[0], 50);
    // ...so a later gain builds on them instead of writing values counted from zero.
    Constants::AddXP(10, 0);
    EXPECT_EQ(g.prefs().getInt(keys::eggLevel(0)), 2);
    EXPECT_EQ(g.prefs().getInt(keys::eggProgress(0)), 60);
  }));
}
