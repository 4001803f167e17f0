// A whole seeded run of the run scene, headless: the cloud ends it, the death menu follows, the
// profile keeps the result; then a restart and a pause.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_text.h"
#include "game/profile/check_script.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/controller_script.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/skills/skill_controller.h"
#include "game/world/cloud_script.h"
#include "support/headless.h"

namespace {

using game::Constants;
using game::ControllerScript;
namespace keys = game::keys;

constexpr int kMaxFrames = 60 * 600;  // ten minutes of game time

// Gives null both when the scene has no such object and when the object lacks the script. The
// tests look it up again after a scene load, since the earlier pointer belongs to the old scene.
game::ControllerScript* controller(testsupport::HeadlessGame& g) {
  auto* o = g.engine().find("Controller");
  return o ? o->get<ControllerScript>() : nullptr;
}

// Score, extraCoins, cloud_x and the Constants members are static and would outlive one game, so
// the body runs in a fresh process and the profile checks can expect exact totals.
TEST(GrassScene, SeededRunEndsByTheCloudAndLeavesItsResultInTheProfile) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    // Seeded before the load, so random draws made while the scene is built also come from the
    // known sequence.
    eng::Random::seed(7);
    g.load("GrassScene");
    auto* ctl = controller(g);
    ASSERT_NE(ctl, nullptr);
    // A sturdy egg that brakes all the way: the cloud is what ends the run.
    game::EggControllerScript::Player->get<game::PlayerScript>()->damageBound = 1e6f;
    // The key stays down through the whole loop, until Input::reset() lets go of it.
    eng::Input::pressKey(eng::Key::Left);
    int frames = 0;
    float lastX = 0, lastCloud = 0;
    while (!ctl->dead() && frames < kMaxFrames) {
      // Both positions are read before the step, so after the loop they describe the frame before
      // the death. If the egg is already gone, lastX keeps its last known value.
      if (auto* egg = game::EggControllerScript::Player.get()) lastX = egg->position().x;
      lastCloud = game::CloudScript::cloud_x;
      g.step();
      ++frames;
    }
    eng::Input::reset();
    ASSERT_TRUE(ctl->dead()) << "no death in " << frames << " frames; egg at " << lastX;
    EXPECT_LT(lastX, lastCloud + 1) << "the cloud caught the egg";
    // Copied now because these are statics: the restart further down sets Score back to a low
    // value.
    const int score = ControllerScript::Score;
    const int extra = ControllerScript::extraCoins;

    auto* menu = g.engine().findIncludingInactive("DeathMenu");
    ASSERT_NE(menu, nullptr);
    int menuFrames = 0;
    // The cap of 200 makes a menu that never shows fail the check below instead of looping
    // forever. At 60 frames a second, 1.2 s is 72 frames.
    while (!menu->activeSelf() && menuFrames < 200) {
      g.step();
      ++menuFrames;
    }
    EXPECT_NEAR(menuFrames, 72, 1) << "1.2 s of game time after the death";
    EXPECT_EQ(ctl->deathCause(), game::DeathCause::Cloud);
    auto* cause = g.engine().findIncludingInactive("Cause");
    ASSERT_NE(cause, nullptr);
    EXPECT_EQ(cause->get<eng::UIText>()->text, "Caught by the cloud");
    EXPECT_FALSE(g.engine().findIncludingInactive("PauseButton")->activeSelf());

    auto& p = g.prefs();
    // The profile started empty, so this single run is both the best and the sum. The coins picked
    // up count towards the egg's total and the balance, but not towards the best score.
    EXPECT_EQ(p.getInt(keys::BEST_SCORE), score);
    EXPECT_EQ(p.getInt(keys::eggScore(0)), score);
    EXPECT_EQ(p.getInt(keys::eggTotalScore(0)), score + extra);
    EXPECT_EQ(Constants::GetCoins(), score + extra);
    EXPECT_GT(p.getFloat(keys::eggSpeed(0)), 0);
    // Levels gained use up points, and 50 * L * (L + 1) adds them back: with 40 points left at
    // level 2 this gives 40 + 50 * 2 * 3 = 340.
    const int xp =
        Constants::experience_points[0] + 50 * Constants::egg_levels[0] * (Constants::egg_levels[0] + 1);
    EXPECT_EQ(xp, score) << "the experience gained is the score";
    // The first mission is met from 50 points on: a score of 49 leaves 0, a score of 50 stores 1.
    EXPECT_EQ(p.getInt(keys::mission(0)), score >= 50 ? 1 : 0);
    EXPECT_FALSE(game::CheckScript::CHECK());

    // Restart: a fresh run in a reloaded scene.
    const eng::ObjRef oldEgg = game::EggControllerScript::Player;
    ctl->restart();
    g.step(2);
    auto* fresh = controller(g);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->dead());
    // An ObjRef turns false once its object is destroyed, which shows that the reload removed the
    // old egg rather than reusing it.
    EXPECT_FALSE(oldEgg);
    ASSERT_TRUE(game::EggControllerScript::Player);
    EXPECT_LT(ControllerScript::Score, 3);
    EXPECT_GT(game::EggControllerScript::Player->get<game::PlayerScript>()->lifeOn, 0);
  }));
}

TEST(GrassScene, PauseStopsTheCloudCooldownsAndPhysics) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    // The menu is loaded first so the egg can be unlocked and chosen before the run scene spawns
    // it.
    g.load("MainMenu");
    Constants::UnlockEgg(1);  // an egg with a skill
    Constants::currentEgg = 1;
    g.load("GrassScene");
    g.step(120);
    auto* ctl = controller(g);
    auto* egg = game::EggControllerScript::Player.get();
    ASSERT_TRUE(ctl && egg);
    auto* bar = game::SkillController::current();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->waitTimes.empty());
    // Using the skill starts its cooldown; without a wait that is running down, neither the frozen
    // check nor the later falling check would mean anything.
    bar->skillClick(0);
    g.step(5);
    bar->MoveAllTimers();

    ctl->onPause();
    EXPECT_TRUE(g.engine().findIncludingInactive("PauseMenu")->activeSelf());
    const float cloud = game::CloudScript::cloud_x;
    const float wait = bar->waitTimes[0];
    const eng::Vec2 pos = egg->position();
    // For a second and a half of frames nothing may move at all, hence exact comparisons of floats
    // rather than near ones.
    g.step(90);
    EXPECT_EQ(game::CloudScript::cloud_x, cloud);
    EXPECT_EQ(bar->waitTimes[0], wait);
    EXPECT_EQ(egg->position(), pos);

    ctl->unPause();
    EXPECT_FALSE(g.engine().findIncludingInactive("PauseMenu")->activeSelf());
    g.step(30);
    EXPECT_GT(game::CloudScript::cloud_x, cloud);
    EXPECT_LT(bar->waitTimes[0], wait);

    // The back key pressed twice pauses once: resuming brings the game back to speed.
    ctl->onPause();
    ctl->onPause();
    ctl->unPause();
    // Had the second pause remembered the scale of that moment, 0, as the one to return to,
    // resuming would leave the game frozen.
    EXPECT_EQ(g.engine().time.timeScale, 1.0f);
  }));
}

TEST(GrassScene, LeavingTheWindowPausesTheRunUntilThePlayerResumes) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    g.load("GrassScene");
    g.step(60);
    auto* ctl = controller(g);
    ASSERT_NE(ctl, nullptr);
    auto* pause = g.engine().findIncludingInactive("PauseMenu");

    eng::Input::setWindowFocus(false, true);  // minimised
    g.step();
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_EQ(g.engine().time.timeScale, 0.0f);
    // Regaining focus must not resume by itself; only unPause() does.
    eng::Input::setWindowFocus(true);
    g.step(30);
    EXPECT_TRUE(pause->activeSelf()) << "back at the window the run waits for the player";
    EXPECT_EQ(g.engine().time.timeScale, 0.0f);
    ctl->unPause();
    EXPECT_EQ(g.engine().time.timeScale, 1.0f);

    // A finished run shows its death menu, not the pause menu.
    auto* egg = game::EggControllerScript::Player->get<game::PlayerScript>();
    // Immunity is switched off first so that the blow is sure to kill.
    egg->immune = false;
    egg->takeDamage(1e6f);
    ASSERT_TRUE(ctl->dead());
    eng::Input::setWindowFocus(false);
    g.step();
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(g.engine().time.timeScale, 1.0f);
    eng::Input::reset();
  }));
}

TEST(GrassScene, EscapePausesAndResumesAndLeavesTheDeathMenuAlone) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    g.load("GrassScene");
    g.step(60);
    auto* ctl = controller(g);
    ASSERT_NE(ctl, nullptr);
    auto* pause = g.engine().findIncludingInactive("PauseMenu");
    auto* death = g.engine().findIncludingInactive("DeathMenu");
    // Each call is one full press, with a frame for the key down and one for the key up, so the
    // next call counts as a new press and not as a held key.
    auto escape = [&] {
      eng::Input::pressKey(eng::Key::Escape);
      g.step();
      eng::Input::releaseKey(eng::Key::Escape);
      g.step();
    };
    escape();
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_EQ(g.engine().time.timeScale, 0.0f);
    escape();
    EXPECT_FALSE(pause->activeSelf()) << "a second press resumes";
    EXPECT_EQ(g.engine().time.timeScale, 1.0f);

    auto* egg = game::EggControllerScript::Player->get<game::PlayerScript>();
    egg->immune = false;
    egg->takeDamage(1e6f);
    ASSERT_TRUE(ctl->dead());
    escape();  // before the death menu shows
    EXPECT_FALSE(pause->activeSelf());
    // 80 frames are more than the 72 the death menu takes. Had the Escape press set the time scale
    // to 0, that wait would not have moved on.
    g.step(80);
    ASSERT_TRUE(death->activeSelf()) << "the wait before the death menu was not frozen";
    escape();
    EXPECT_FALSE(pause->activeSelf()) << "no pause menu over the death menu";
    EXPECT_TRUE(death->activeSelf());
    EXPECT_EQ(g.engine().time.timeScale, 1.0f);
    eng::Input::reset();
  }));
}

}  // namespace

TEST(GrassScene, ARunWithoutAnEggEndsAtOnceWithALogLine) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    g.load("MainMenu");
    // Cleared before the run scene loads, because that load is when the egg would be spawned.
    Constants::Eggs[0].templ = nullptr;  // an egg this build cannot spawn
    g.load("GrassScene");
    g.step(2);
    auto* ctl = controller(g);
    ASSERT_NE(ctl, nullptr);
    EXPECT_TRUE(ctl->dead());
    // Exactly one line: the missing egg is reported once, not again on each frame.
    EXPECT_EQ(g.log().countContaining("The run has no egg"), 1);
    g.step(80);
    EXPECT_TRUE(g.engine().findIncludingInactive("DeathMenu")->activeSelf()) << "the death menu follows";
    // A bound on live objects catches a run that goes on spawning things although it has ended.
    EXPECT_LT(g.engine().liveObjectCount(), 400);
  }));
}
