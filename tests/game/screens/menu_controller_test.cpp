/*
 * Checks the main menu and the eggs thrown behind it, mostly on the real MainMenu scene in a
 * headless game. The zen tests fill the prefs, load the scene and let it step, then compare the
 * flag in Constants, the stored value and the button's colour, which have to agree. Tests that
 * load a scene run in a process of their own, because Constants is shared static state. The colour
 * average and the choice of egg are called directly, without a scene.
 */
#include "game/scenes/menu_controller.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "game/profile/constants.h"
#include "game/run/player_script.h"
#include "game/scenes/background_controller_script.h"
#include "screens_fixture.h"

namespace {

using game::Constants;
using game::MenuController;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;

// The first two values go into the prefs before the menu loads; the other two are what the menu
// must make of them.
struct ZenCase {
  int best, storedZen;
  bool shown, zenOn;
};

TEST(MenuController, ZenButtonAppearsFromABestOf100AndKeepsTheStoredChoice) {
  // 99 and 100 sit on either side of the limit. With 99 a stored 1 must not switch zen on, yet it
  // has to survive in the prefs.
  const ZenCase cases[] = {
      {99, 1, false, false}, {100, 1, true, true}, {100, 0, true, false}, {0, 0, false, false}};
  for (const ZenCase& c : cases) {
    EXPECT_TRUE(inFreshProcess([&] {
      HeadlessGame g;
      g.prefs().setInt("Score", c.best);
      g.prefs().setInt("ZenMode", c.storedZen);
      g.load("MainMenu");
      g.step(2);
      auto* menu = g.engine().findComponent<MenuController>();
      ASSERT_NE(menu, nullptr);
      eng::SceneObject* zen = g.engine().find("ZenButton");
      EXPECT_EQ(zen != nullptr, c.shown);
      EXPECT_EQ(Constants::is_zen_mode, c.zenOn);
      const eng::Color off{1, 1, 1, 1};
      if (c.shown) {
        EXPECT_EQ(menu->zenButton->color, c.zenOn ? menu->zen_on_button : off);
      }
      EXPECT_EQ(g.prefs().getInt("ZenMode"), c.storedZen) << "the stored choice is never changed by hiding";
    })) << "best "
        << c.best << " stored " << c.storedZen;
  }
}

TEST(MenuController, ZenClickTwiceRestoresFlagStoreAndColourAndOnlineLeavesItOffUntilTheMenu) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.prefs().setInt("Score", 150);
    g.load("MainMenu");
    g.step(2);
    auto* menu = g.engine().findComponent<MenuController>();
    const eng::Color white{1, 1, 1, 1};
    EXPECT_FALSE(Constants::is_zen_mode);
    testsupport::tap(g, "ZenButton");
    EXPECT_TRUE(Constants::is_zen_mode);
    EXPECT_EQ(g.prefs().getInt("ZenMode"), 1);
    EXPECT_EQ(menu->zenButton->color, menu->zen_on_button);
    menu->ZenClick();
    EXPECT_FALSE(Constants::is_zen_mode);
    EXPECT_EQ(g.prefs().getInt("ZenMode"), 0);
    EXPECT_EQ(menu->zenButton->color, white);

    // The two clicks above cancelled out, so this third one turns zen on and stores 1 before the
    // lobby is opened.
    menu->ZenClick();
    testsupport::tap(g, "OnlineButton");
    EXPECT_EQ(g.engine().sceneName(), "OnlineScene");
    EXPECT_FALSE(Constants::is_zen_mode) << "no zen in the lobby";
    EXPECT_EQ(g.prefs().getInt("ZenMode"), 1);
    testsupport::back(g);
    EXPECT_EQ(g.engine().sceneName(), "MainMenu");
    g.step();
    EXPECT_TRUE(Constants::is_zen_mode) << "back on from the store";
  }));
}

// A square picture filled with one colour.
eng::Sprite filled(eng::Color c) {
  eng::Image img(8, 8);
  for (auto& p : img.pixels) p = eng::Image::pack(c);
  return eng::Sprite::fromImage(std::move(img));
}

TEST(MenuController, AverageColourOfTheEggPicture) {
  struct Case {
    const char* what;
    eng::Color picture, expected;
  };
  // The dark grey works out as 0.25 divided by half its alpha, 0.5, which gives 0.5. For opaque
  // red the red channel, 1, is larger than that half, so it is the divisor and the colour stays as
  // it is.
  const Case cases[] = {
      {"opaque red", {1, 0, 0, 1}, {1, 0, 0, 1}},
      {"half-transparent white", {1, 1, 1, 0.5f}, {1, 1, 1, 1}},
      {"opaque dark grey: half the alpha sum is the largest",
       {0.25f, 0.25f, 0.25f, 1},
       {0.5f, 0.5f, 0.5f, 1}},
      {"fully transparent: no colour to give", {1, 0, 0, 0}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const eng::Color got = MenuController::averageColour(filled(c.picture));
    // 8-bit pixels: within one step.
    EXPECT_NEAR(got.r, c.expected.r, 0.01f) << c.what;
    EXPECT_NEAR(got.g, c.expected.g, 0.01f) << c.what;
    EXPECT_NEAR(got.b, c.expected.b, 0.01f) << c.what;
    EXPECT_EQ(got.a, 1) << c.what;
  }
}

TEST(MenuController, PlayButtonIsTheEggColourBlendedTowardWhite) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.load("MainMenu");
    auto* menu = g.engine().findComponent<MenuController>();
    ASSERT_NE(menu, nullptr);
    eng::UIImage img;
    // start() paints whatever playB points to, so a local image lets the blend be read without the
    // scene's own button.
    menu->playB = &img;
    // Only the blend is checked here: the stored egg's picture is the content's.
    const eng::Color c = menu->getAvg();
    menu->start();
    // The blend goes 60% of the way to white: a channel of 0.5 becomes 0.8, and a full one stays
    // 1.
    EXPECT_NEAR(img.color.r, c.r + (1 - c.r) * 0.6f, 1e-5f);
    EXPECT_NEAR(img.color.b, c.b + (1 - c.b) * 0.6f, 1e-5f);
    EXPECT_EQ(img.color.a, 1);
  }));
}

TEST(BackgroundControllerScript, NeverThrowsExcludedKindsOrTheSameTwiceAndEgg10Rarely) {
  eng::Random::seed(7);
  // A previous kind of -1 means nothing has been thrown yet, so no kind is ruled out as a repeat.
  int prev = -1, tens = 0, ones = 0;
  for (int n = 0; n < 20000; ++n) {
    const int i = game::BackgroundControllerScript::pickEgg(prev, 26);
    ASSERT_GE(i, 0);
    ASSERT_LT(i, 26);
    ASSERT_NE(i, prev);
    ASSERT_TRUE(i != 3 && i != 4 && i != 11) << i;
    tens += i == 10;
    ones += i == 1;
    prev = i;
  }
  // About ten times rarer than any other kind.
  EXPECT_GT(ones, 5 * tens);
  // The seed is fixed, so the counts repeat from run to run. If the other 22 kinds are equally
  // likely, 20000 picks give about 900 of kind 1 and 90 of kind 10, well inside both limits.
  EXPECT_LT(ones, 20 * tens);
  // The only kind there is was also the last one thrown, so the pick has to report failure instead
  // of repeating it.
  EXPECT_EQ(game::BackgroundControllerScript::pickEgg(0, 1), -1) << "nothing left to throw";
  EXPECT_LT(game::BackgroundControllerScript::pickEgg(-1, 4), 3) << "only 0, 1 and 2 of four may fly";
}

TEST(BackgroundControllerScript, ThrownEggIsAPlainBodyThatGoesAway) {
  EXPECT_TRUE(inFreshProcess([] {
    HeadlessGame g;
    g.load("MainMenu");
    g.step();
    auto* thrower = g.engine().findComponent<game::BackgroundControllerScript>();
    ASSERT_NE(thrower, nullptr);
    eng::SceneObject* egg = thrower->throwEgg();
    ASSERT_NE(egg, nullptr);
    // The egg is due to be destroyed, so it is followed through a reference that turns null, not
    // through the raw pointer.
    const eng::ObjRef ref = egg->ref();
    for (auto& c : egg->components())
      if (dynamic_cast<game::PlayerScript*>(c.get())) {
        EXPECT_FALSE(c->enabled());
      }
    // That is 450 steps: seven seconds at 60 steps a second, and half a second to spare.
    g.step(60 * 7 + 30);
    EXPECT_EQ(ref.get(), nullptr) << "gone 7 seconds later";
  }));
}

}  // namespace
