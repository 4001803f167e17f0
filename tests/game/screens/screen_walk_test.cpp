// A newcomer's walk through every screen, with taps and keys injected as a player makes them.
#include <gtest/gtest.h>

#include "game/profile/constants.h"
#include "game/run/controller_script.h"
#include "game/scenes/shop_controller.h"
#include "screens_fixture.h"

namespace {

using game::Constants;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;
using testsupport::tap;

// One process carries the whole walk, so the coins and the egg bought in the shop must still be
// right in the menu, in the run and after leaving it.
TEST(ScreenWalk, MenuShopBuyBackStatsBackPlayPauseMenu) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    auto& e = g.engine();
    g.load("MainMenu");
    g.step(2);
    Constants::ChangeCoins(500);
    tap(g, "ShopButton");
    ASSERT_EQ(e.sceneName(), "Shop");
    g.step(2);
    auto* shop = e.findComponent<game::ShopController>();
    ASSERT_NE(shop, nullptr);
    int egg = -1;
    // Takes the first egg in shop order that the 500 coins can pay for. Costs of zero or less are
    // passed over, as those eggs are not sold for coins.
    for (int i : Constants::shopOrder)
      if (Constants::Eggs[static_cast<size_t>(i)].cost > 0 &&
          Constants::Eggs[static_cast<size_t>(i)].cost <= 500) {
        egg = i;
        break;
      }
    ASSERT_GE(egg, 0);
    const int price = Constants::Eggs[static_cast<size_t>(egg)].cost;
    tap(g, *shop->getI(egg));
    tap(g, "BuyButton");
    EXPECT_EQ(Constants::GetCoins(), 500 - price);
    tap(g, "BackButton");
    ASSERT_EQ(e.sceneName(), "MainMenu");
    // The choice reaches the prefs only when the shop is left, so it is read after the back button
    // and not straight after buying.
    EXPECT_EQ(g.prefs().getInt("currentEgg"), egg) << "leaving the shop stores the egg bought";
    EXPECT_EQ(g.prefs().getInt("EGG" + std::to_string(egg)), 1);
    g.step(2);
    EXPECT_EQ(testsupport::textOf(g, "Coins"), std::to_string(500 - price)) << "the menu shows the balance";

    tap(g, "StatsButton");
    ASSERT_EQ(e.sceneName(), "Stats");
    g.step(2);
    tap(g, "BackButton");
    ASSERT_EQ(e.sceneName(), "MainMenu");
    g.step(2);

    tap(g, "PlayButton");
    ASSERT_EQ(e.sceneName(), "GrassScene");
    g.step(30);
    EXPECT_EQ(Constants::currentEgg, egg) << "the run plays the egg bought";
    tap(g, "PauseButton");
    // Pausing stops the game's clock, yet the tap on the pause menu below must still get through,
    // so the interface cannot depend on the time scale.
    EXPECT_EQ(e.time.timeScale, 0);
    tap(g, "MainMenu");
    ASSERT_EQ(e.sceneName(), "MainMenu");
    g.step();
    // The time scale belongs to the engine and outlives the scene, so a run left while paused
    // would freeze the menu if nothing set it back to 1.
    EXPECT_EQ(e.time.timeScale, 1) << "the menu runs again";
    EXPECT_EQ(Constants::GetCoins(), 500 - price);
    EXPECT_EQ(g.prefs().getInt("COINS"), 500 - price);
  }));
}

TEST(ScreenWalk, BackKeyPerScreen) {
  struct Case {
    const char* scene;
    const char* after;  // nullptr: the game quits
    bool pauses;
  };
  // Leaderboard goes back to Stats, not to the menu, and the run stays in its own scene and pauses
  // instead of leaving.
  const Case cases[] = {
      {"MainMenu", nullptr, false},    {"Shop", "MainMenu", false},        {"Stats", "MainMenu", false},
      {"Leaderboard", "Stats", false}, {"OnlineScene", "MainMenu", false}, {"GrassScene", "GrassScene", true},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(inFreshProcess([&c] {
      HeadlessGame g;
      g.load("MainMenu");
      g.step();
      // Each screen is entered from a running menu, so the start-up done there has already
      // happened. The MainMenu case simply loads it again.
      g.engine().loadScene(c.scene);
      g.step(3);
      testsupport::back(g);
      if (!c.after) {
        EXPECT_TRUE(g.engine().quitRequested());
      } else {
        EXPECT_FALSE(g.engine().quitRequested());
        EXPECT_EQ(g.engine().sceneName(), c.after);
      }
      if (c.pauses) {
        EXPECT_EQ(g.engine().time.timeScale, 0);
      }
    })) << c.scene;
  }
}

}  // namespace
