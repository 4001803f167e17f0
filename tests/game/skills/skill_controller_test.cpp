/*
 * Exercises the skill bar through its public calls: a press starts a cooldown, frames run it down,
 * and the cover and the button's pressable state follow it. Some skills hold their cooldown at
 * full length until the egg touches the ground. SkillRun supplies the egg and the bar and has
 * already stepped one frame when its constructor returns. Buttons are addressed by their place in
 * the skill list, not by skill number.
 */
#include "game/skills/skill_controller.h"

#include <cmath>

#include "game/profile/constants.h"
#include "skill_fixture.h"

using skilltest::kFrame;
using skilltest::makeDef;
using skilltest::SkillRun;

namespace {

// Holds three tables; makeDef removes those of skills the egg lacks, because the reader rejects a
// table for a skill that is not on the egg.
constexpr const char* kTwoSkills = R"(
[boost]
coolDown = 10
power = 0
spawnOffset = 0
[parachute]
coolDown = 4
gravityReduce = 0.2
[jetPack]
coolDown = 3
jetTime = 0.1
jetPower = 0
)";

}  // namespace

TEST(SkillController, CooldownSpeedGrowsWithLevel) {
  struct Case {
    int level;
    float cspd;
  };
  for (const Case c : {Case{0, 1.0f}, Case{10, 1.0417f}, Case{50, 1.2264f}})
    EXPECT_NEAR(game::SkillController::cooldownSpeed(c.level), c.cspd, 1e-4f) << "level " << c.level;
}

TEST(SkillController, LevelTenEggIsReadyAfterNinePointSixSeconds) {
  ASSERT_TRUE(testsupport::inFreshProcess([] {
    // A profile whose egg 0 reached level 10 (5500 experience from level 0).
    {
      // The levels are static, so they outlast this game and are still there when the run below is
      // built.
      testsupport::HeadlessGame profile;
      auto& c = profile.engine().create("Constants");
      game::addConstants(c);
      profile.engine().activate(c);
      game::Constants::AddXP(5500, 0);
    }
    ASSERT_EQ(game::Constants::egg_levels[0], 10);
    // Has to precede the run, which logs its cooldown speed while it is being built.
    game::Constants::currentEgg = 0;

    SkillRun run(makeDef(1, {0}, kTwoSkills));
    EXPECT_TRUE(run.g.log().countContaining("SPD = 1.04") == 1);
    run.bar->skillClick(0);
    EXPECT_FALSE(run.pressable(0));
    int frames = 0;
    // The limit of 2000 frames, or 40 s, ends the loop if the button never comes back.
    while (!run.pressable(0) && frames < 2000) {
      run.step();
      ++frames;
    }
    // 10 s at speed 1.0417 takes about 9.6 s, or 480 frames of 0.02 s; two frames of slack are
    // allowed.
    EXPECT_NEAR(frames * kFrame, 9.6f, 2 * kFrame);
  }));
}

TEST(SkillController, PressLogsAndIsIgnoredWhileCoolingOrDead) {
  SkillRun run(makeDef(1, {0}, kTwoSkills));
  run.bar->skillClick(0);
  EXPECT_TRUE(run.g.log().has("Length of fullWait : 1"));
  EXPECT_TRUE(run.g.log().has("ok"));
  run.step(10);
  // Ten frames of 0.02 s leave 9.8 of the 10 s, so the cover stands at 0.98.
  const float left = run.bar->waitTimes[0];
  EXPECT_NEAR(left, 10 - 10 * kFrame, 1e-3f);
  EXPECT_NEAR(run.cover(0), left / 10, 1e-4f);
  run.bar->skillClick(0);  // still cooling: nothing restarts
  EXPECT_FLOAT_EQ(run.bar->waitTimes[0], left);

  // Clears the cooldown first, so that only the missing life can be what blocks the next press.
  run.bar->resetTimers();
  run.player->lifeOn = 0;  // a dead egg cannot use skills
  run.step();
  run.bar->skillClick(0);
  EXPECT_LE(run.bar->waitTimes[0], 0);
}

TEST(SkillController, GroundContactRestartsEveryPausedCooldown) {
  // Egg 1 carries boost, parachute and jet pack; the last two wait for the ground.
  SkillRun run(makeDef(1, {0, 1, 5}, kTwoSkills), {1, 5});
  run.bar->skillClick(1);
  EXPECT_TRUE(run.g.log().has("timer set to off"));
  // Position 2 in the list {0, 1, 5} is skill 5, the jet pack.
  run.bar->skillClick(2);
  EXPECT_TRUE(game::SkillController::someTimersPaused);
  run.step(20);
  // A running cooldown would have lost 0.4 s over these 20 frames; both are still at full length.
  EXPECT_FLOAT_EQ(run.bar->waitTimes[1], 4);
  EXPECT_FLOAT_EQ(run.bar->waitTimes[2], 3);
  EXPECT_FLOAT_EQ(run.cover(1), 1);
  EXPECT_FALSE(run.pressable(1));

  run.bar->playerHitFloor();
  EXPECT_FALSE(game::SkillController::someTimersPaused);
  run.step();
  EXPECT_LT(run.bar->waitTimes[1], 4);
  EXPECT_LT(run.bar->waitTimes[2], 3);
  EXPECT_LT(run.cover(1), 1);
}

TEST(SkillController, EggRestingOnTheFloorRestartsAPausedCooldownAtOnce) {
  SkillRun run(makeDef(1, {0, 1, 5}, kTwoSkills), {1}, /*withFloor=*/true);
  // The circle's lowest point starts 0.1 above the floor (0.6 - 0.5), and 0.6 s lets it land. The
  // press then happens with contact already made, so no new landing is there to release the
  // cooldown.
  run.step(30);  // settle on the ground
  run.bar->skillClick(1);
  ASSERT_TRUE(game::SkillController::someTimersPaused);
  run.step(2);
  EXPECT_FALSE(game::SkillController::someTimersPaused);
  EXPECT_LT(run.bar->waitTimes[1], 4);
}

TEST(SkillController, ResetTimersReadiesEveryButtonIncludingPausedOnes) {
  SkillRun run(makeDef(1, {0, 1}, kTwoSkills), {1});
  run.bar->skillClick(0);
  run.bar->skillClick(1);
  run.step(5);
  run.bar->resetTimers();
  run.step();
  for (int j : {0, 1}) {
    EXPECT_TRUE(run.pressable(j)) << j;
    EXPECT_FLOAT_EQ(run.cover(j), 0) << j;
  }
}

TEST(SkillController, ButtonsFollowTheSkillListAndCarryTheirKeys) {
  SkillRun run(makeDef(1, {5, 0, 1}, kTwoSkills));
  ASSERT_EQ(run.bar->bs.size(), 3u);
  EXPECT_EQ(run.bar->indToSkill, (std::vector<int>{5, 0, 1}));
  // Waits stand in button order: jet pack 3, boost 10, parachute 4.
  EXPECT_EQ(run.bar->fullWait, (std::vector<float>{3, 10, 4}));
  EXPECT_EQ(run.bar->bs[0]->keyLabel, "1");
  EXPECT_EQ(run.bar->bs[2]->hotkey, eng::Key::Num3);
  run.bar->bs[1]->click();  // a touch on the second button fires the boost
  EXPECT_FLOAT_EQ(run.bar->waitTimes[1], 10);
}
