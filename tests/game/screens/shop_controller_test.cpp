/*
 * Opens the real shop scene on a fresh profile and checks selecting, buying and leaving. The Shop
 * struct brings the scene up and reads it the way a player sees it, through the detail lines, the
 * buy button and the children of each tile. Tests change the selection by a tap or by
 * buttonPressed, buy by a tap or by tryBuy, then compare the screen with Constants and the prefs.
 * Each scene test has a process of its own, as coins and owned eggs live in static state. The
 * scroll formula is checked without a scene.
 */
#include "game/scenes/shop_controller.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/profile/constants.h"
#include "game/run/mission_log.h"
#include "game/screens/egg_grid.h"
#include "screens_fixture.h"

namespace {

using game::Constants;
using game::ShopController;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;

// Index of the gold egg in Constants::Eggs. It is owned from the start, so selecting it makes it
// current at once.
constexpr int kGold = 22;

/// The shop of a fresh profile with `coins`, loaded as a player opens it.
struct Shop {
  HeadlessGame g;
  // Belongs to the loaded scene, so it has to be looked up again after the shop is reloaded.
  ShopController* shop = nullptr;
  // The coins are added between the two loads: the menu has started up by then, and the shop opens
  // with the balance already in place.
  explicit Shop(int coins = 0) {
    g.load("MainMenu");
    g.step();
    Constants::ChangeCoins(coins);
    g.engine().loadScene("Shop");
    g.step(3);
    shop = g.engine().findComponent<ShopController>();
  }
  std::string line(int i) { return testsupport::textOf(g, lineName(i)); }
  static std::string lineName(int i) {
    static const char* names[] = {"Name", "Life", "Weight", "Skill", "Unlock"};
    return names[i];
  }
  eng::SceneObject& buy() { return *shop->buyButton; }
  // A button that shows but is greyed out does not count, which is how the shop presents an egg
  // the player cannot afford.
  bool buyable() { return buy().activeSelf() && buy().get<eng::Button>()->interactable; }
  eng::SceneObject& tile(int egg) { return *shop->getI(egg); }
  // Tiles are read by child position: 2 is the cover over an egg not yet unlocked, 3 the state
  // text of a mission egg and 4 the owned marker. Reordering a tile's children breaks these
  // checks.
  bool covered(int egg) { return tile(egg).child(2).get<eng::UIImage>()->enabled(); }
};

// The first egg for sale and its price.
int pricedEgg() {
  for (int e : Constants::shopOrder)
    if (Constants::Eggs[static_cast<size_t>(e)].cost > 0) return e;
  return -1;
}
// A negative cost marks an egg that is earned by a mission. Egg 4 is left out of the search, and
// -1 means none was found.
int missionEgg() {
  for (int e : Constants::shopOrder)
    if (Constants::Eggs[static_cast<size_t>(e)].cost < 0 && e != 4) return e;
  return -1;
}

TEST(ShopController, OpensOnTheCurrentEggInViewWithoutABuyButton) {
  EXPECT_TRUE(inFreshProcess([] {
    Shop s;
    ASSERT_NE(s.shop, nullptr);
    EXPECT_EQ(s.shop->selected, Constants::currentEgg);
    EXPECT_EQ(s.line(0), Constants::Eggs[static_cast<size_t>(Constants::currentEgg)].name);
    EXPECT_FALSE(s.buy().activeSelf());
    EXPECT_EQ(s.shop->cont->childCount(), Constants::eggNo) << "every egg has its tile";
    EXPECT_EQ(&s.tile(Constants::shopOrder[0]), &s.shop->cont->child(0)) << "in shop order";
  }));
}

TEST(ShopController, ScrollPositionKeepsTheCurrentTileInViewAndSmallGridsAtTheTop) {
  struct Case {
    int pos, count;
    float expected;
  };
  // 1 is the top of the grid and 0 the bottom. Places 24 and 25 of 26 both give 0, the middle one
  // gives 0.5, and grids of one or two eggs stay at 1 because there is nothing to scroll.
  const Case cases[] = {{0, 26, 1}, {24, 26, 0}, {12, 26, 0.5f}, {25, 26, 0},
                        {0, 2, 1},  {1, 2, 1},   {0, 1, 1}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(game::gridScrollFor(c.pos, c.count), c.expected) << c.pos << " of " << c.count;
}

TEST(ShopController, DetailLinesAtLevelZeroAndTen) {
  EXPECT_TRUE(inFreshProcess([] {
    Shop s;
    const int plain = 0;  // the starting egg has no skill
    const int priced = pricedEgg();
    ASSERT_GE(priced, 0);
    const auto& eggs = Constants::Eggs;
    EXPECT_EQ(ShopController::detailLine(0, plain, 0), eggs[0].name);
    EXPECT_EQ(ShopController::detailLine(1, plain, 0), "Life : 56");
    // The level's bonus is written as a separate term and is left out altogether at level zero.
    EXPECT_EQ(ShopController::detailLine(1, plain, 10), "Life : 56 + 50");
    EXPECT_EQ(ShopController::detailLine(3, plain, 0), "") << "skill None";
    EXPECT_EQ(ShopController::detailLine(3, priced, 0),
              "Skill : " + eggs[static_cast<size_t>(priced)].skillDescription + "\nCooldown : 100%");
    EXPECT_EQ(ShopController::detailLine(3, priced, 10),
              "Skill : " + eggs[static_cast<size_t>(priced)].skillDescription + "\nCooldown : 96%");
    EXPECT_EQ(ShopController::detailLine(2, plain, 0), "Weight : 3");
    EXPECT_EQ(ShopController::detailLine(4, priced, 0), "");
  }));
}

TEST(ShopController, BuyingWithExactlyThePriceAndWithOneCoinLess) {
  for (int spare : {0, -1}) {
    EXPECT_TRUE(inFreshProcess([spare] {
      Shop s;
      const int egg = pricedEgg();
      const int price = Constants::Eggs[static_cast<size_t>(egg)].cost;
      // The profile starts without coins, so the balance is now the price itself or one coin less.
      // The shop is already open and has to take the new balance into account when the tile is
      // tapped.
      Constants::ChangeCoins(price + spare);
      testsupport::tap(s.g, s.tile(egg));
      EXPECT_EQ(s.shop->selected, egg);
      EXPECT_TRUE(s.buy().activeSelf());
      EXPECT_EQ(testsupport::textOf(s.g, "BuyButton"), "Buy for " + std::to_string(price));
      EXPECT_EQ(s.buyable(), spare == 0);
      // Short of the price, the shop says by how much; with enough, it says nothing.
      EXPECT_EQ(s.shop->shortText->object().activeInHierarchy(), spare < 0);
      if (spare < 0) {
        EXPECT_EQ(s.shop->shortText->text, "1 more coin needed");
      }
      EXPECT_EQ(ShopController::shortfallLine(26), "26 more coins needed");
      EXPECT_NE(Constants::currentEgg, egg) << "touching an egg not owned keeps the current one";
      // With one coin too few this tap lands on a disabled button and must change nothing.
      testsupport::tap(s.g, s.buy());
      if (spare == 0) {
        EXPECT_EQ(Constants::GetCoins(), 0);
        EXPECT_EQ(Constants::currentEgg, egg);
        EXPECT_FALSE(s.covered(egg));
        EXPECT_TRUE(s.tile(egg).child(4).activeSelf()) << "owned marker";
        EXPECT_FALSE(s.buy().activeSelf());
        EXPECT_FALSE(s.shop->shortText->object().activeInHierarchy());
        // The price is paid in again so that the second purchase can fail only because the egg is
        // owned, not for want of coins.
        Constants::ChangeCoins(price);
        s.shop->tryBuy();  // even called directly, an egg owned is not sold again
        EXPECT_EQ(Constants::GetCoins(), price);
      } else {
        s.shop->tryBuy();  // even called directly, too few coins buy nothing
        EXPECT_EQ(Constants::GetCoins(), price - 1);
        EXPECT_TRUE(s.covered(egg));
        EXPECT_EQ(s.g.prefs().getInt("EGG" + std::to_string(egg)), 0);
        // Touching the current egg again: nothing to buy, nothing missing.
        testsupport::tap(s.g, s.tile(Constants::currentEgg));
        EXPECT_FALSE(s.shop->shortText->object().activeInHierarchy());
      }
    })) << "spare "
        << spare;
  }
}

TEST(ShopController, MissionEggsShowTheirStateAndMissionAndCannotBeBought) {
  EXPECT_TRUE(inFreshProcess([] {
    // With this many coins, a refused sale cannot be put down to the price.
    Shop s(100000);
    const int egg = missionEgg();
    ASSERT_GE(egg, 0);
    // Missions count from 0 but costs start at -1, so a cost of -1 means mission 0 and a cost of
    // -3 means mission 2.
    const int mission = -Constants::Eggs[static_cast<size_t>(egg)].cost - 1;
    EXPECT_EQ(s.tile(egg).child(3).get<eng::UIText>()->text, "LOCKED");
    EXPECT_TRUE(s.covered(egg));
    s.shop->buttonPressed(egg);  // the mission eggs' tiles are scrolled out of view
    EXPECT_FALSE(s.buy().activeSelf());
    EXPECT_EQ(s.line(4), "Unlock : " + game::MissionLog::missionTexts[static_cast<size_t>(mission)]);
    const int coins = Constants::GetCoins();
    s.shop->tryBuy();
    EXPECT_EQ(Constants::GetCoins(), coins) << "a mission egg is never sold";
    EXPECT_EQ(s.g.prefs().getInt("EGG" + std::to_string(egg)), 0);

    game::MissionLog::doneMission(mission);
    s.g.engine().loadScene("Shop");
    s.g.step(2);
    // Reloading the scene replaces the controller and its tiles, so the pointer is fetched anew
    // before any tile is read.
    s.shop = s.g.engine().findComponent<ShopController>();
    EXPECT_EQ(s.tile(egg).child(3).get<eng::UIText>()->text, "UNLOCKED");
    EXPECT_FALSE(s.covered(egg));
    EXPECT_FALSE(s.tile(egg).child(4).activeSelf()) << "mission eggs get no owned marker";
  }));
}

TEST(ShopController, GoldEggShowsThePickerAndOwnedEggsBecomeCurrentUntilLeaving) {
  EXPECT_TRUE(inFreshProcess([] {
    Shop s;
    s.shop->buttonPressed(kGold);
    EXPECT_TRUE(s.shop->goldTog->activeSelf());
    EXPECT_EQ(Constants::currentEgg, kGold) << "owned from the start";
    // The choice lives in Constants while the shop is open; the prefs still hold the old egg until
    // the back key leaves the scene.
    EXPECT_EQ(s.g.prefs().getInt("currentEgg"), 0) << "stored only on leaving";
    testsupport::tap(s.g, s.tile(0));
    EXPECT_FALSE(s.shop->goldTog->activeSelf());
    // Gold is chosen again after egg 0, so the value stored on leaving has to be the last choice.
    s.shop->buttonPressed(kGold);
    testsupport::back(s.g);
    EXPECT_EQ(s.g.engine().sceneName(), "MainMenu");
    EXPECT_EQ(s.g.prefs().getInt("currentEgg"), kGold);
  }));
}

}  // namespace
