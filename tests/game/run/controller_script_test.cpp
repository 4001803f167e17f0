/*
 * Drives the run controller without a window, from scoring while the egg moves to the rewards,
 * records and death menu after it dies. The first tests place an egg by hand and step the engine;
 * the later ones use RunScene, which sets the static score, adds extra coins and calls onDie, then
 * compares the stored profile with the expected result. Score, extra coins, the finish callback
 * and the profile constants are static and outlive a scene, so tests that touch the profile run in
 * a fresh process.
 */
#include "game/run/controller_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/store/prefs.h"
#include "engine/ui/ui_text.h"
#include "game/profile/check_script.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/egg_controller_script.h"
#include "game/run/mission_log.h"
#include "game/run/player_script.h"
#include "game/screens/unlock_panel_script.h"
#include "support/headless.h"

namespace {

using game::Constants;
using game::ControllerScript;
namespace keys = game::keys;
using testsupport::HeadlessGame;
using testsupport::inFreshProcess;

// The score is the furthest x divided by 5 and rounded down: 9.9 gives 1, 10 gives 2, and going
// back to 3 keeps the 2. A negative x counts as 0.
TEST(ControllerScript, ScoreIsTheBestFifthOfTheEggsX) {
  HeadlessGame g;
  auto& e = g.engine();
  auto& egg = e.create("Egg");
  e.activate(egg);
  // The controller finds the egg through this static reference, so it is set before the controller
  // is activated.
  game::EggControllerScript::Player = egg.ref();
  auto& ctlObj = e.create("Controller");
  auto& ctl = ctlObj.add<ControllerScript>();
  e.activate(ctlObj);
  g.step();

  struct Step {
    float x;
    int score;
  };
  const Step steps[] = {{-20, 0}, {9.9f, 1}, {10, 2}, {3, 2}, {24.99f, 4}};
  for (const auto& s : steps) {
    egg.setPosition({s.x, 0});
    g.step();
    EXPECT_EQ(ControllerScript::Score, s.score) << "at x " << s.x;
  }
  ctl.onDie();
  // Would score 20 if the run were still open.
  egg.setPosition({100, 0});
  g.step();
  EXPECT_EQ(ControllerScript::Score, 4) << "scoring locks at death";
}

// The egg moves in physics steps and a long frame holds two of them: a best reached in the first
// counts, although the frame ends with the egg behind it again.
TEST(ControllerScript, ScoreCountsTheBestOfEveryPhysicsStep) {
  // Moves the egg in the physics phase, as the physics world does.
  struct Mover : eng::System {
    explicit Mover(eng::Engine&) {}
    // Takes one position per physics step and leaves the egg where it is once the list runs out.
    void fixedStep(float) override {
      if (next < xs.size()) egg->setPosition({xs[next++], 0});
    }
    eng::SceneObject* egg = nullptr;
    std::vector<float> xs;
    size_t next = 0;
  };
  HeadlessGame g;
  auto& e = g.engine();
  auto& egg = e.create("Egg");
  e.activate(egg);
  game::EggControllerScript::Player = egg.ref();
  auto& ctlObj = e.create("Controller");
  ctlObj.add<ControllerScript>();
  e.activate(ctlObj);
  g.step();
  auto& mover = e.system<Mover>();
  mover.egg = &egg;
  // 50 is worth 10 points and 30 is worth 6, so a controller that looked just at the end of the
  // frame would report 6.
  mover.xs = {50, 30};
  g.step(1, 0.04f);  // two steps
  // Confirms that both positions were used within the single frame; otherwise the score below
  // would prove nothing about the step in between.
  ASSERT_EQ(mover.next, 2u);
  EXPECT_EQ(ControllerScript::Score, 10);
}

TEST(ControllerScript, ExtraCoinsChangedFromOutsideAreDropped) {
  ControllerScript::extraCoins = 0;
  // The assignment above bypasses addExtra, so the check value is brought in line with it before
  // coins are added.
  ControllerScript::updateC();
  ControllerScript::addExtra(5);
  ControllerScript::addExtra(5);
  ControllerScript::checkC();
  EXPECT_EQ(ControllerScript::extraCoins, 10);
  // Written without updateC, so the next checkC finds a mismatch and drops the whole amount,
  // including the 10 coins that were properly earned.
  ControllerScript::extraCoins = 500;
  ControllerScript::checkC();
  EXPECT_EQ(ControllerScript::extraCoins, 0);
}

/// The main menu loaded (profile and missions ready) and a controller that has started.
struct RunScene {
  HeadlessGame g;
  ControllerScript* ctl = nullptr;
  RunScene() {
    // The menu comes first because the controller's rewards need the profile and missions it
    // loads.
    g.load("MainMenu");
    auto& o = g.engine().create("Controller");
    ctl = &o.add<ControllerScript>();
    g.engine().activate(o);
    g.step();
  }
  /// Runs with egg `n`, which the player must own (the profile check falls back to egg 0 otherwise).
  void useEgg(int n) {
    Constants::UnlockEgg(n);
    Constants::currentEgg = n;
  }
  // Ends the run with a given result. The score is set directly and no frame runs before onDie, so
  // the egg's position has no say in it.
  void die(int score, int extra = 0) {
    ControllerScript::Score = score;
    ControllerScript::addExtra(extra);
    ctl->onDie();
  }
  // Reads the store and not the mission log in memory, so a mission counts here once it has been
  // written.
  std::set<int> missionsDone() {
    std::set<int> s;
    for (int i = 0; i < 5; ++i)
      if (g.prefs().getInt(keys::mission(i)) == 1) s.insert(i);
    return s;
  }
};

TEST(ControllerScript, RewardsMissionsAndRecordsPerScoreAndEgg) {
  struct Case {
    int egg, score;
    std::set<int> missions;
  };
  // Scores 224 and 225 with egg 7 sit on either side of mission 3's limit. Egg 0 completes mission
  // 4 at 120, which egg 7 does not at 225, so the egg matters as well as the score.
  const Case cases[] = {
      {0, 49, {}}, {0, 120, {0, 4}}, {7, 225, {0, 2, 3}}, {7, 224, {0, 2}}, {3, 200, {0, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(inFreshProcess([&] {
      RunScene r;
      r.useEgg(c.egg);
      game::PlayerScript::maxDam = 12.5f;
      r.die(c.score, 10);
      EXPECT_EQ(r.missionsDone(), c.missions) << "egg " << c.egg << " score " << c.score;
      auto& p = r.g.prefs();
      EXPECT_EQ(Constants::GetCoins(), c.score + 10);
      EXPECT_EQ(p.getInt(keys::eggScore(c.egg)), c.score);
      EXPECT_EQ(p.getInt(keys::BEST_SCORE), c.score);
      // The egg's total includes the 10 extra coins, unlike its best score: a run of 225 stores
      // 235 here and 225 there.
      EXPECT_EQ(p.getInt(keys::eggTotalScore(c.egg)), c.score + 10);
      EXPECT_FLOAT_EQ(p.getFloat(keys::eggDamage(c.egg)), 12.5f);
      EXPECT_FALSE(game::CheckScript::CHECK()) << "everything written with its hash";
    }));
  }
}

// A run below an egg's records leaves them standing; each record that it beats is raised alone.
TEST(ControllerScript, AnEggsRecordsOnlyRise) {
  struct Record {
    int score;
    float damage, speed;
  };
  const Record stored{100, 20, 30};
  struct Case {
    Record run, expected;
  };
  // The third run beats score and speed but not damage, so 20 stays between two raised values. The
  // fourth raises damage alone.
  const Case cases[] = {
      {{40, 5, 10}, {100, 20, 30}},
      {{150, 25, 35}, {150, 25, 35}},
      {{150, 5, 35}, {150, 20, 35}},
      {{40, 25, 10}, {100, 25, 30}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(inFreshProcess([&] {
      RunScene r;
      r.useEgg(3);
      auto& p = r.g.prefs();
      p.setInt(keys::eggScore(3), stored.score);
      // The score was stored directly, so its hash has to be renewed or the profile would fail its
      // check before the run is recorded.
      game::CheckScript::H_EGG_SCORE(3);
      p.setFloat(keys::eggDamage(3), stored.damage);
      p.setFloat(keys::eggSpeed(3), stored.speed);
      game::PlayerScript::maxDam = c.run.damage;
      game::PlayerScript::maxSpd = c.run.speed;
      r.die(c.run.score);
      const std::string what = "run " + std::to_string(c.run.score) + ", " + std::to_string(c.run.damage) +
                               ", " + std::to_string(c.run.speed);
      EXPECT_EQ(p.getInt(keys::eggScore(3)), c.expected.score) << what;
      EXPECT_FLOAT_EQ(p.getFloat(keys::eggDamage(3)), c.expected.damage) << what;
      EXPECT_FLOAT_EQ(p.getFloat(keys::eggSpeed(3)), c.expected.speed) << what;
      EXPECT_FALSE(game::CheckScript::CHECK()) << "the best score is kept with its hash";
    }));
  }
}

TEST(ControllerScript, SecondDeathAndRepeatedRunsAwardOnce) {
  EXPECT_TRUE(inFreshProcess([] {
    RunScene r;
    r.useEgg(7);
    r.die(250);
    r.ctl->onDie();  // e.g. the host leaving right after the egg broke
    // A second award would make this 500.
    EXPECT_EQ(Constants::GetCoins(), 250);
    EXPECT_EQ(r.g.prefs().getInt(keys::eggTotalScore(7)), 250);

    auto* panel = r.g.engine().find("UnlockPanel")->get<game::UnlockPanelScript>();
    auto unlocks = [&] {
      // Counts the texts that begin with "Unlocked ", leaving out other notices such as those for
      // level-ups.
      return std::count_if(panel->shown().begin(), panel->shown().end(),
                           [](const std::string& s) { return s.rfind("Unlocked ", 0) == 0; });
    };
    EXPECT_EQ(unlocks(), 2) << "missions 2 and 3 announce their eggs; mission 0's egg 4 comes quietly";

    // The next run of the same launch with the same result unlocks nothing more.
    auto& o = r.g.engine().create("Controller");
    // A fresh controller is needed because the first one has already ended its run and ignores
    // another death.
    auto& next = o.add<ControllerScript>();
    r.g.engine().activate(o);
    r.g.step();
    ControllerScript::Score = 250;
    next.onDie();
    EXPECT_EQ(r.missionsDone(), (std::set<int>{0, 2, 3}));
    EXPECT_EQ(unlocks(), 2);
  }));
}

TEST(ControllerScript, NewBestMarkerOnlyWhenStrictlyAbove) {
  struct Case {
    int best, score;
    bool marker;
  };
  // Equalling the best, 300 against 300, shows no marker; one point more does.
  const Case cases[] = {{300, 300, false}, {300, 301, true}, {300, 12, false}, {0, 1, true}};
  for (const auto& c : cases) {
    EXPECT_TRUE(inFreshProcess([&] {
      RunScene r;
      r.g.prefs().setInt(keys::BEST_SCORE, c.best);
      // No score is -1, so the check on gain also fails if the callback is not called.
      int gain = -1;
      ControllerScript::onRunFinished = [&](const game::RunResult& run) { gain = run.gain; };
      auto& menu = r.g.engine().create("DeathMenu");
      auto& marker = r.g.engine().create("NewBest", &menu);
      marker.setActive(!c.marker);  // the menu must set it either way
      menu.setActive(false);
      r.ctl->deathMenu = &menu;
      // The HUD's best line, as the run's scene wrote it when it started.
      auto& bestLine = r.g.engine().create("BestText");
      auto& best = bestLine.add<eng::UIText>("BEST : " + std::to_string(c.best));
      r.g.engine().activate(bestLine);
      r.ctl->bestText = &best;
      r.die(c.score);
      // Enough frames to outlast the delay before the death menu opens.
      r.g.step(75);
      EXPECT_TRUE(menu.activeSelf());
      EXPECT_EQ(marker.activeSelf(), c.marker) << "best " << c.best << " score " << c.score;
      EXPECT_EQ(best.text, "BEST : " + std::to_string(std::max(c.best, c.score)))
          << "the HUD agrees with the marker";
      EXPECT_EQ(r.g.prefs().getInt(keys::BEST_SCORE), std::max(c.best, c.score));
      EXPECT_EQ(gain, c.score);
      // The static callback holds a reference to the local gain, so it is cleared before gain goes
      // out of scope.
      ControllerScript::onRunFinished = nullptr;
    }));
  }
}

TEST(ControllerScript, DeathMenuWaitsInGameTime) {
  EXPECT_TRUE(inFreshProcess([] {
    RunScene r;
    auto& menu = r.g.engine().create("DeathMenu");
    menu.setActive(false);
    r.ctl->deathMenu = &menu;
    r.die(40);
    r.g.engine().time.timeScale = 0.5f;  // a slowed game: 1.2 s of game time is 2.4 s of real time
    r.g.step(2, 1.1f);                   // 2.2 real seconds, 1.1 of game time
    EXPECT_FALSE(menu.activeSelf());
    // Adds 0.125 s of game time, bringing it to 1.225 s and past the 1.2 s delay. A wait in real
    // time would already have ended during the two steps before.
    r.g.step(1, 0.25f);
    EXPECT_TRUE(menu.activeSelf());
  }));
}

TEST(ControllerScript, ZenRunShowsAndCreditsTheTenthAndRecordsNothing) {
  EXPECT_TRUE(inFreshProcess([] {
    RunScene r;
    Constants::is_zen_mode = true;
    int gain = -1;
    ControllerScript::onRunFinished = [&](const game::RunResult& run) { gain = run.gain; };
    r.die(95, 5);
    r.g.step(75);
    // A tenth of the score, rounded down, plus the extra coins in full: 95 / 10 = 9, and 9 + 5 =
    // 14.
    EXPECT_EQ(gain, 14);
    EXPECT_EQ(Constants::GetCoins(), 14);
    EXPECT_EQ(r.g.prefs().getInt(keys::eggScore(0)), 0);
    EXPECT_EQ(r.g.prefs().getInt(keys::BEST_SCORE), 0);
    EXPECT_TRUE(r.missionsDone().empty());
    EXPECT_FALSE(r.g.log().has("egg high score cheaté??")) << "the untouched best still checks out";
    ControllerScript::onRunFinished = nullptr;
  }));
}

}  // namespace
