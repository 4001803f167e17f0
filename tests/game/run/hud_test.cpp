// The run's HUD pieces that teach: the life bar and the steering hint.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/profile/pref_keys.h"
#include "game/run/egg_controller_script.h"
#include "game/run/life_bar.h"
#include "game/run/player_script.h"
#include "game/run/steer_hint.h"
#include "support/headless.h"

namespace {

using game::PlayerScript;

/// A started egg with 40 life, registered as this run's egg.
struct HudFixture : ::testing::Test {
  testsupport::HeadlessGame g;
  eng::SceneObject* egg = nullptr;
  PlayerScript* p = nullptr;

  void SetUp() override {
    auto& e = g.engine();
    egg = &e.create("Egg");
    // Without gravity the egg stays put however many frames a test steps.
    egg->add<eng::RigidBody>().gravityScale = 0;
    p = &egg->add<PlayerScript>();
    // Set before activation, because starting the egg fills its current life from this maximum.
    p->life = 40;
    e.activate(*egg);
    game::EggControllerScript::Player = egg->ref();
    g.step();
  }
  // Input state is global, so a key or finger left down would steer the egg of the next test.
  void TearDown() override { eng::Input::reset(); }

  // Call this after choosing the registered egg: the step at the end already makes the bar read
  // it. The fill image and trail timings are set before activation so that the first frame has
  // them.
  game::LifeBar& lifeBar() {
    auto& e = g.engine();
    auto& frame = e.create("LifeBar");
    auto& bar = frame.add<game::LifeBar>();
    bar.fill = &frame.add<eng::UIImage>();
    bar.trailDelay = 0.25f;
    bar.trailSpeed = 1;
    e.activate(frame);
    g.step();
    return bar;
  }
  game::SteerHint& hint() {
    auto& e = g.engine();
    auto& panel = e.create("SteerHint");
    panel.add<eng::UIImage>(eng::Color{0, 0, 0, 0.6f});
    // The label has to be the panel's first child, since the hint test reads its text through
    // child(0).
    e.create("Text", &panel).add<eng::UIText>();
    auto& h = panel.add<game::SteerHint>();
    e.activate(panel);
    g.step();
    return h;
  }
};

TEST_F(HudFixture, LifeBarDropsAtOnceAndTheLostPartCatchesUp) {
  auto& bar = lifeBar();
  EXPECT_FLOAT_EQ(bar.fraction(), 1);

  p->takeDamage(10);
  g.step();
  EXPECT_FLOAT_EQ(bar.fraction(), 0.75f) << "the fill shows the hit in the frame it happened";
  EXPECT_FLOAT_EQ(bar.fill->fillAmount, 0.75f);
  EXPECT_FLOAT_EQ(bar.trailFraction(), 1) << "the lost part stays visible";
  // With the step above this makes 13 frames, about 0.22 s, still inside the 0.25 s delay.
  g.step(12);  // 0.2 s: still waiting
  EXPECT_FLOAT_EQ(bar.trailFraction(), 1);
  g.step(9);  // 0.15 s into the shrink at 1 bar/s
  EXPECT_LT(bar.trailFraction(), 0.95f);
  EXPECT_GT(bar.trailFraction(), 0.75f);
  // Half a second at 1 bar/s could cover twice the lost quarter, so the trail must have been held
  // at 0.75.
  g.step(30);
  EXPECT_FLOAT_EQ(bar.trailFraction(), 0.75f) << "it stops at the life left";

  // Life goes from 30 to 50 and is capped at 40, which fills the bar.
  p->takeDamage(-20);  // healing raises both at once
  g.step();
  EXPECT_FLOAT_EQ(bar.fraction(), 1);
  EXPECT_FLOAT_EQ(bar.trailFraction(), 1);

  // 40 − 45 leaves −5, a raw fraction of −0.125 that is shown as 0.
  p->takeDamage(45);  // broken: below zero shows as an empty bar
  g.step();
  EXPECT_FLOAT_EQ(bar.fraction(), 0);
}

// In a room the HUD starts before this player's egg arrives; the bar then shows that egg's life.
TEST_F(HudFixture, LifeBarTakesUpAnEggThatArrivesLater) {
  // Only the registration is cleared; the egg itself lives on and is registered again below.
  game::EggControllerScript::Player = {};
  auto& bar = lifeBar();
  EXPECT_FLOAT_EQ(bar.fraction(), 0) << "no egg yet";
  game::EggControllerScript::Player = egg->ref();
  p->takeDamage(10);
  g.step();
  EXPECT_FLOAT_EQ(bar.fraction(), 0.75f);
  EXPECT_FLOAT_EQ(bar.fill->fillAmount, 0.75f);
}

TEST_F(HudFixture, LifeBarColourRunsFromGreenToRed) {
  // The test compares which channel is stronger rather than exact values, so the shades can be
  // tuned freely.
  const eng::Color full = game::LifeBar::colourFor(1), low = game::LifeBar::colourFor(0.05f);
  EXPECT_GT(full.g, full.r);
  EXPECT_GT(low.r, low.g);
  EXPECT_EQ(game::LifeBar::colourFor(-3), game::LifeBar::colourFor(0)) << "clamped";
}

TEST_F(HudFixture, HintShowsForNewPlayersUntilTheEggIsSteered) {
  struct Case {
    const char* what;
    int best;
    bool touch;
    bool shown;
    std::string_view text;
  };
  // The scores 99 and 100 sit on either side of the limit at which the hint stops appearing.
  const Case cases[] = {
      {"a new player at the keys", 0, false, true, game::SteerHint::kKeysText},
      {"a new player on a phone", 99, true, true, game::SteerHint::kTouchText},
      {"a player who has scored 100", 100, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g.prefs().setInt(game::keys::BEST_SCORE, c.best);
    eng::Input::setTouchMode(c.touch);
    // The order matters: best score and touch mode are set first, then the egg restarts, and only
    // then is the hint built from them.
    p->start();  // a fresh, unsteered egg that reads the touch mode
    auto& h = hint();
    EXPECT_EQ(h.showing(), c.shown);
    // This also skips the reset and destroy at the end of the loop. The hidden case sends no input
    // and comes last, so nothing follows that its panel could disturb; a case added after it would
    // run with that panel still there.
    if (!c.shown) continue;
    EXPECT_EQ(h.object().child(0).get<eng::UIText>()->text, c.text);
    g.step(120);
    EXPECT_TRUE(h.showing()) << "it waits for the player";

    if (c.touch)
      eng::Input::touchBegin(0, {1000, 300});
    else
      eng::Input::pressKey(eng::Key::Right);
    g.step(2);
    EXPECT_TRUE(h.showing()) << "it fades rather than vanishing";
    // 0.6 is the alpha the panel was built with, so anything lower means that the fade has begun.
    EXPECT_LT(h.object().get<eng::UIImage>()->color.a, 0.6f);
    g.step(60);
    EXPECT_FALSE(h.showing());
    eng::Input::reset();
    // Each case builds its own panel, so the old one goes first; h must not be used after this.
    g.engine().destroy(h.object());
  }
}

TEST_F(HudFixture, HintLeavesWhenTheEggBreaksUnsteered) {
  auto& h = hint();
  // No key or finger is ever down here, so the disabled player script is the only thing that can
  // dismiss the hint.
  p->setEnabled(false);  // what the run controller does to a broken egg
  g.step(60);
  EXPECT_FALSE(h.showing());
}

}  // namespace
