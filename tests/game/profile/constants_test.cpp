// The profile: first launch, later launches, coins, unlocks, shop order, names and versions.
#include "game/profile/constants.h"

#include <gtest/gtest.h>

#include "game/profile/check_script.h"
#include "game/profile/pref_keys.h"
#include "support/headless.h"

using game::CheckScript;
using game::Constants;
namespace keys = game::keys;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;
using testsupport::TempDir;

// Constants keeps its state in statics, so each launch runs in a process of its own and only the
// directory carries the profile from the first to the second.
TEST(Constants, FirstLaunchSetsUpTheWholeProfile) {
  TempDir dir;
  EXPECT_TRUE(inFreshProcess([&] {
    HeadlessGame g(dir.path());
    g.load("MainMenu");
    auto& p = g.prefs();
    EXPECT_EQ(g.log().count("First play :-)"), 1);
    EXPECT_EQ(g.log().count("first play with xp :0"), 1);
    // The default of -1 tells a stored 0 from a missing key, so this also proves that the balance
    // was written.
    EXPECT_EQ(p.getInt(keys::COINS, -1), 0);
    EXPECT_EQ(p.getInt(keys::egg(0)), 1);
    EXPECT_EQ(p.getInt(keys::egg(22)), 1);
    EXPECT_EQ(p.getInt(keys::LEVELS_LOADED), 1);
    for (int i = 0; i < Constants::eggNo; ++i) {
      EXPECT_EQ(p.getInt(keys::eggLevel(i), -1), 0) << i;
      EXPECT_EQ(p.getInt(keys::eggProgress(i), -1), 0) << i;
      EXPECT_EQ(p.getInt(keys::eggScore(i), -1), 0) << i;
      EXPECT_TRUE(p.hasKey(keys::eggScoreHash(i))) << i;
      if (i != 0 && i != 22) {
        EXPECT_EQ(p.getInt(keys::egg(i), 0), 0) << i;
      }
    }
    for (const char* k : {keys::COIN_HASH, keys::UNLOCK_HASH, keys::XP_HASH}) EXPECT_TRUE(p.hasKey(k)) << k;
    EXPECT_FALSE(CheckScript::CHECK());
  }));
  EXPECT_TRUE(inFreshProcess([&] {
    HeadlessGame g(dir.path());
    g.load("MainMenu");
    EXPECT_EQ(g.log().count("First play :-)"), 0);
    EXPECT_EQ(g.log().count("first play with xp :0"), 0);
    EXPECT_EQ(g.log().countContaining("CHEAT"), 0);
    EXPECT_EQ(g.log().countContaining("scroog"), 0);
  }));
}

// Both loads happen in one process. The hash still belongs to 40 coins when 999 is stored, so the
// second load reports the mismatch and the repair sets the balance to 0 rather than back to 40.
TEST(Constants, LaterSceneOnlyRunsTheCheckAgain) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.load("MainMenu");
    Constants::ChangeCoins(40);
    g.prefs().setInt(keys::COINS, 999);  // edited behind the game's back
    g.log().clear();
    g.load("MainMenu");
    EXPECT_EQ(g.log().count("First play :-)"), 0);
    EXPECT_EQ(g.log().count("COIN HASH CHEAT"), 1);
    EXPECT_EQ(Constants::GetCoins(), 0);
  }));
}

TEST(Constants, StoredValuesOfTheWrongKindReadAsDefaults) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.prefs().setString(keys::ZEN_MODE, "1");
    g.prefs().setFloat(keys::CURRENT_EGG, 3.0f);
    g.prefs().setInt(keys::PLAYER_NAME, 7);
    g.load("MainMenu");
    EXPECT_FALSE(Constants::is_zen_mode);
    EXPECT_EQ(Constants::currentEgg, 0);
    EXPECT_EQ(Constants::playerName, "Name");
  }));
}

TEST(Constants, TheFirstLoadStartsInZenModeOnlyWhenItIsChosenAndEarned) {
  // Read as the profile opens, so that a launch straight into a run (no menu first) plays the
  // mode the menu would have shown: a choice stored before a best of 100 waits.
  struct Case {
    int stored, best;
    bool zen;
  };
  // Only a stored 1 selects zen mode, so 2 does not count as chosen. The best score limit is
  // inclusive: 99 is refused and 100 is enough.
  for (const Case c : {Case{0, 150, false}, Case{1, 150, true}, Case{2, 150, false}, Case{1, 99, false},
                       Case{1, 100, true}}) {
    EXPECT_TRUE(inFreshProcess([&] {
      HeadlessGame g;
      g.prefs().setInt(keys::ZEN_MODE, c.stored);
      g.prefs().setInt(keys::BEST_SCORE, c.best);
      g.load("GrassScene");
      EXPECT_EQ(Constants::is_zen_mode, c.zen);
    })) << "stored "
        << c.stored << " best " << c.best;
  }
}

TEST(Constants, CoinsAndUnlocksAreWrittenWithTheirHashes) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.load("MainMenu");
    Constants::ChangeCoins(120);
    Constants::ChangeCoins(-200);  // going below zero is the caller's business
    EXPECT_EQ(Constants::GetCoins(), -80);
    EXPECT_EQ(g.prefs().getInt(keys::COINS), -80);
    // 120 - 200 leaves -80, and the hash must follow a negative balance too, or the next check
    // would take it for tampering.
    EXPECT_EQ(g.prefs().getInt(keys::COIN_HASH), CheckScript::coinHash(-80));
    Constants::UnlockEgg(5);
    EXPECT_EQ(g.prefs().getInt(keys::egg(5)), 1);
    // Unlocking an egg does not select it.
    EXPECT_NE(Constants::currentEgg, 5);
    EXPECT_FALSE(CheckScript::CHECK());
    // A refused change: the check finds an edit, repairs it, and the change is dropped.
    g.prefs().setInt(keys::egg(9), 1);
    // The repair for the edited egg 9 resets the unlocks as a whole, so egg 5, unlocked properly
    // above, is lost as well. The coins stay at -80 because the 50 is not added.
    Constants::ChangeCoins(50);
    EXPECT_EQ(Constants::GetCoins(), -80);
    EXPECT_EQ(g.prefs().getInt(keys::egg(5)), 0);
  }));
}

// A cost of zero or more is a price and sorts ascending; a negative cost stands for a mission and
// sorts after all prices, -1 before -2. Costs 5, -2, 0, -1, 5000 therefore give the indices 2, 0,
// 4, 3, 1.
TEST(Constants, ShopOrderPutsCoinEggsByPriceThenMissionEggsByMission) {
  struct Case {
    std::vector<int> costs;
    std::vector<int> order;
  };
  const Case cases[] = {
      {{0, 50, -1, 20}, {0, 3, 1, 2}},
      {{-3, -1}, {1, 0}},
      {{5, -2, 0, -1, 5000}, {2, 0, 4, 3, 1}},
  };
  for (const auto& c : cases) {
    std::vector<game::Egg> eggs;
    for (int cost : c.costs) eggs.push_back({nullptr, cost, "e", "None"});
    // The comparator receives only indices and looks the costs up in Constants::Eggs, so the list
    // must be in place before the sort.
    Constants::Eggs = eggs;
    std::vector<int> order(c.costs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), Constants::comparator{});
    EXPECT_EQ(order, c.order);
  }
  // This test shares its process with others, so the static list must not be left filled.
  Constants::Eggs.clear();
}

TEST(Constants, ProfanityIgnoresCaseAndSpacesAndFindsWordsInsideWords) {
  const std::pair<const char*, bool> cases[] = {
      {"Name", false},       {"Eggbert", false}, {"SHIT", true}, {"s h i t", true},
      {"bullshitter", true}, {"HiTlEr99", true}, {"", false},    {"Mr Fluffy", false},
  };
  for (auto [name, profane] : cases) EXPECT_EQ(Constants::isProfane(name), profane) << name;
}

// The check runs both ways: our second component must reach the host's minimum, and the host's
// must reach ours. With 1.20 and 1.19, 19 meets 18 and 20 meets 15. Equality passes, as 9.15 with
// 0.15 shows, and a component that is missing or not a number fails.
TEST(Constants, VersionsCompareOnlyTheSecondComponent) {
  struct Case {
    const char* host;
    int hostMin;
    const char* own;
    int ourMin;
    bool ok;
  };
  const Case cases[] = {
      {"1.20", 18, "1.19", 15, true},  {"1.20", 18, "2.17", 15, false},  // 17 is below the host's 18
      {"1.14", 10, "1.19", 15, false},                                   // the host is older than we accept
      {"9.15", 15, "0.15", 15, true},  {"120", 10, "1.19", 15, false},   // no second component
      {"1.x", 10, "1.19", 15, false},
  };
  for (const auto& c : cases) {
    Constants::MIN_COMPATIBLE_VERSION = c.ourMin;
    EXPECT_EQ(Constants::VersionsCompatible(c.host, c.hostMin, c.own), c.ok) << c.host << " " << c.own;
  }
}

TEST(Constants, ResetStaticVarsClearsTheOnlineState) {
  Constants::currentCrackLv = 3;
  Constants::myEggOnly = true;
  Constants::raceMode_end = 800;
  Constants::online_gamemode = "RaceMode";
  Constants::ResetStaticVars();
  EXPECT_EQ(Constants::currentCrackLv, 0);
  EXPECT_FALSE(Constants::myEggOnly);
  // The reset value is -1 rather than 0, the same value that the win claim check treats as a
  // length never set.
  EXPECT_EQ(Constants::raceMode_end, -1);
  EXPECT_EQ(Constants::online_gamemode, "");
}

TEST(Constants, CoinsAndExperienceStopAtTheEndsOfIntInsteadOfWrapping) {
  TempDir dir;
  // The profile is set up in a process of its own, so that the edit below lands in an existing
  // profile and not ahead of a first launch.
  EXPECT_TRUE(inFreshProcess([&] { HeadlessGame(dir.path()).load("MainMenu"); }));
  EXPECT_TRUE(inFreshProcess([&] {
    HeadlessGame g(dir.path());
    // Experience within level 0 is outside the levels hash, so an edit there is not noticed.
    g.prefs().setInt(keys::eggProgress(0), 2147483600);
    g.load("MainMenu");
    EXPECT_TRUE(Constants::ChangeCoins(2147483600));
    // The sum would be 2147483681, which is 34 more than an int holds, so the balance stops at
    // 2147483647.
    EXPECT_TRUE(Constants::ChangeCoins(81));
    EXPECT_EQ(Constants::GetCoins(), 2147483647);
    EXPECT_TRUE(Constants::AddXP(133, 0));
    // Reaching level n takes 50 * n * (n + 1) points in total, so experience capped at the largest
    // int comes to about level 6553. A wrapped sum would be negative and give no levels.
    EXPECT_GT(Constants::egg_levels[0], 6000);
    EXPECT_GE(Constants::experience_points[0], 0);
    EXPECT_FALSE(CheckScript::CHECK()) << "what was stored is signed as stored";
  }));
}
