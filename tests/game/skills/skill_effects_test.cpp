// The skills' effects on the egg and the cloud.
#include "game/skills/boost.h"
#include "game/skills/gravity.h"
#include "game/skills/immune.h"
#include "game/skills/jet_pack.h"
#include "game/skills/regen.h"
#include "game/skills/slow_cloud.h"
#include "game/world/cloud_script.h"
#include "skill_fixture.h"

using skilltest::kFrame;
using skilltest::makeDef;
using skilltest::SkillRun;

namespace {

// Covers skills 2 to 6; makeDef keeps only the tables an egg needs.
constexpr const char* kTables = R"(
[regen]
coolDown = 5
amount = 20
[slowCloud]
coolDown = 5
spd_down = 3
[immune]
coolDown = 5
time = 1
[jetPack]
coolDown = 5
jetTime = 0.5
jetPower = 60
[gravity]
coolDown = 5
newGrav = 0.3
newPow = 10
newDam = 12
time = 2
)";

// Positions 0 to 4 on the bar hold skills 2 to 6. The unnamed return value is built directly in
// the caller, so the destructor, which clears the static Player and skillCont, runs only once, at
// the end of the test.
SkillRun run() { return SkillRun(makeDef(3, {2, 3, 4, 5, 6}, kTables)); }

}  // namespace

TEST(Regen, HealsUpToFullLife) {
  struct Case {
    float lifeOn, expected;
  };
  // From 90 the heal of 20 would reach 110 and stops at the full 100; from 50 it gives all 20.
  for (const Case c : {Case{90, 100}, Case{100, 100}, Case{50, 70}}) {
    SkillRun r(makeDef(3, {2}, kTables));
    r.player->lifeOn = c.lifeOn;
    r.egg->get<game::Regen>()->skillUsed();
    EXPECT_FLOAT_EQ(r.player->lifeOn, c.expected) << "from " << c.lifeOn;
  }
}

TEST(SlowCloud, ADropBelowZeroSendsTheCloudBack) {
  SkillRun r(makeDef(3, {3}, kTables));
  game::CloudScript::cloud_spd = 2;
  r.egg->get<game::SlowCloud>()->skillUsed();
  // 2 - 3 = -1: the speed is not held at zero.
  EXPECT_FLOAT_EQ(game::CloudScript::cloud_spd, -1);
  // The speed is static and would otherwise carry over into later tests.
  game::CloudScript::cloud_spd = 0;
}

TEST(JetPack, ThrustsAThirdAlongTheEggAndHalfStraightUpThenStops) {
  SkillRun r(makeDef(3, {5}, kTables));
  auto* jet = r.egg->get<game::JetPack>();
  r.egg->setRotation(90);  // the egg's top points left
  r.body->setAngularVelocity(0);
  jet->skillUsed();
  ASSERT_TRUE(jet->sp);
  EXPECT_EQ(jet->sp->parent(), r.egg);
  // Called by hand so that the force can be read before a physics step spends it.
  jet->fixedUpdate();
  // One physics step's force: 0.02 s × (20 along the egg's top + 30 straight up).
  const eng::Vec2 f = r.body->pendingForce();
  const eng::Vec2 up = eng::rotate({0, 1}, r.egg->rotation());
  // A jetPower of 60 splits into 20 along the egg and 30 upwards. With the top pointing left, that
  // makes about -0.4 in x and 0.6 in y.
  EXPECT_NEAR(f.x, kFrame * 20 * up.x, 1e-3f);
  EXPECT_NEAR(f.y, kFrame * (20 * up.y + 30), 1e-3f);

  r.step(30);  // past the 0.5 s of thrust
  EXPECT_FALSE(jet->jet);
  // The thrust flag drops first; `sp` is only expected to be gone a frame later.
  r.step();
  EXPECT_FALSE(jet->sp);
  EXPECT_EQ(r.body->pendingForce(), eng::Vec2{});
}

TEST(Gravity, ResetNormRestoresAtOnceAndDropsThePendingRestore) {
  SkillRun r = run();
  auto* g = r.egg->get<game::Gravity>();
  g->skillUsed();
  EXPECT_FLOAT_EQ(r.body->gravityScale, 0.3f);
  EXPECT_FLOAT_EQ(r.player->pow, 10);
  EXPECT_FLOAT_EQ(r.player->damageBound, 12);
  r.step(10);
  g->resetNorm();
  EXPECT_FLOAT_EQ(r.body->gravityScale, 1);
  EXPECT_FLOAT_EQ(r.player->pow, 25);
  EXPECT_FLOAT_EQ(r.player->damageBound, 4);
  // Something else changes the gravity; the dropped restore must not undo it later.
  r.body->setGravityScale(2);
  // 160 frames since use make 3.2 s, well past the skill's 2 s, so a restore still pending would
  // have set the scale back to 1.
  r.step(150);
  EXPECT_FLOAT_EQ(r.body->gravityScale, 2);
}

TEST(Gravity, EndsByItselfAfterItsTime) {
  SkillRun r = run();
  r.egg->get<game::Gravity>()->skillUsed();
  // 1.8 s of the 2 s have passed here; the 20 frames further down bring it to 2.2 s.
  r.step(90);
  EXPECT_FLOAT_EQ(r.body->gravityScale, 0.3f);
  r.step(20);
  EXPECT_FLOAT_EQ(r.body->gravityScale, 1);
  EXPECT_FLOAT_EQ(r.player->damageBound, 4);
}

TEST(SkillController, InterruptEndsJetImmunityAndGravityButNotTheHeal) {
  SkillRun r = run();
  r.player->lifeOn = 50;
  // Uses all five skills within one frame; the heal acts at once, 50 + 20 = 70.
  for (int j = 0; j < 5; ++j) r.bar->skillClick(j);
  EXPECT_FLOAT_EQ(r.player->lifeOn, 70);
  EXPECT_TRUE(r.player->immune);
  auto* im = r.egg->get<game::Immune>();
  ASSERT_TRUE(im->i);
  r.step();
  // Immunity and gravity must be undone when this returns, while the jet may need further frames
  // to stop.
  r.bar->interruptPowerUp();
  EXPECT_FALSE(r.player->immune);
  EXPECT_FLOAT_EQ(r.player->immuneTime, 0);
  EXPECT_FLOAT_EQ(r.body->gravityScale, 1);
  EXPECT_FLOAT_EQ(r.player->lifeOn, 70);
  r.step(2);  // one more frame of thrust, then off
  EXPECT_FALSE(r.egg->get<game::JetPack>()->jet);
  EXPECT_FALSE(im->i);
  game::CloudScript::cloud_spd = 0;
}
