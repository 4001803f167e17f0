// Every egg of the catalogue spawns with its own body and skills and plays a whole headless run.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/physics/rigid_body.h"
#include "game/bot/autoplay.h"
#include "game/profile/check_script.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/controller_script.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/skills/skill_controller.h"
#include "support/headless.h"

namespace {

class EveryEgg : public ::testing::TestWithParam<int> {};

TEST_P(EveryEgg, SpawnsWithItsValuesAndPlaysARunToTheEnd) {
  const int egg = GetParam();
  // The body changes static settings and does not put them back, so each egg gets its own process
  // and cannot affect the next one.
  EXPECT_TRUE(testsupport::inFreshProcess([egg] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    g.load("MainMenu");
    // The egg, the autoplay switches and the seed are all set before GrassScene loads, because the
    // run's egg is read after that scene's first step.
    game::Constants::UnlockEgg(egg);
    game::Constants::currentEgg = egg;
    game::Autoplay::enabled = true;
    game::Autoplay::useSkills = true;
    // Each egg has its own fixed seed, 100 for egg 0 up to 125 for egg 25, so a failing run can be
    // repeated.
    eng::Random::seed(100 + static_cast<std::uint64_t>(egg));
    g.load("GrassScene");
    g.step();

    const game::EggDef& def = game::gameContent().eggDefs[static_cast<size_t>(egg)];
    eng::SceneObject* body = game::EggControllerScript::Player.get();
    ASSERT_NE(body, nullptr);
    auto* p = body->get<game::PlayerScript>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->life, def.life);  // level 0: no bonus
    EXPECT_FLOAT_EQ(p->damageBound, def.damageBound);
    EXPECT_NEAR(body->get<eng::RigidBody>()->mass, def.mass, 1e-4f);
    EXPECT_FLOAT_EQ(body->get<eng::RigidBody>()->linearDrag, def.drag);
    // Egg 22 skips only the comparison with its catalogue skills; it must still have a skill
    // controller.
    if (egg != 22) {
      EXPECT_EQ(p->skillList, def.skills);
    }
    ASSERT_NE(game::EggControllerScript::skillCont, nullptr);

    auto* ctl = g.engine().find("Controller")->get<game::ControllerScript>();
    int frames = 0;
    // 18000 frames at 60 a second. The loop also ends at this limit, so the check after it tells a
    // finished run from one that ran out of time.
    constexpr int kLimit = 60 * 300;  // five minutes of game time
    while (!ctl->dead() && frames < kLimit) {
      g.step();
      ++frames;
    }
    EXPECT_TRUE(ctl->dead()) << "egg " << egg << " still alive after " << frames << " frames";
    g.step(80);
    EXPECT_TRUE(g.engine().findIncludingInactive("DeathMenu")->activeSelf());
    EXPECT_EQ(g.prefs().getInt(game::keys::eggScore(egg)), game::ControllerScript::Score);
    EXPECT_FALSE(game::CheckScript::CHECK());
  })) << "egg "
      << egg;
}

// Range leaves out its end, so this covers eggs 0 to 25.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryEgg, ::testing::Range(0, 26));

}  // namespace
