// A race's yolk sites: the site keeps one race yolk at its place; another racer's touch removes this
// device's copy, its own does not.
#include "game/world/yolk_online.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/run/egg_controller_script.h"
#include "game/world/ambient_props.h"
#include "game/world/slope_builder.h"
#include "game/world/world_templates.h"
#include "support/headless.h"

namespace {

using game::YolkSpawnScript;

// Each test gets a fresh game. `g` is declared before `e` because `e` is bound to the engine
// inside it.
struct YolkSite : ::testing::Test {
  testsupport::HeadlessGame g;
  eng::Engine& e = g.engine();

  // Spawns the site from its catalogue template. The returned script belongs to the spawned
  // object, so the reference ends when that object is destroyed.
  YolkSpawnScript& site(eng::Vec2 at) {
    const eng::Template* t = eng::TemplateCatalogue::find(game::world_templates::kYolkSpawner);
    return *e.spawn(*t, at).get<YolkSpawnScript>();
  }
  // Counts by tag over the whole scene, so a second yolk made by mistake shows up as well.
  int yolks() { return static_cast<int>(e.findAllWithTag("YolkPickup").size()); }
};

TEST_F(YolkSite, ARaceSiteKeepsOneRaceYolkAtItsPlace) {
  YolkSpawnScript& s = site({12, -3});
  g.step(2);
  ASSERT_EQ(yolks(), 1);
  eng::SceneObject* y = s.current();
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->position(), (eng::Vec2{12, -3}));
  EXPECT_FLOAT_EQ(y->worldDepth(), game::SlopeBuilder::yolkDepth);
  EXPECT_NE(y->get<game::YolkOnline>(), nullptr);
  // Sixty further steps with the yolk still there must not add another.
  g.step(60);
  EXPECT_EQ(yolks(), 1);
  // Taken: back after the authored wait.
  e.destroy(*y);
  // The wait is turned into steps at 60 a second, with six to spare for the cut-off fraction and
  // the spawn itself. A wait of 2.5 would give 150 + 6 = 156 steps.
  g.step(static_cast<int>(s.waitTime * 60) + 6);
  EXPECT_EQ(yolks(), 1);
}

TEST_F(YolkSite, OnlyAnotherRacersTouchRemovesThisDevicesCopy) {
  struct Case {
    const char* what;
    const char* tag;
    bool ownPlayer;
    bool removed;
  };
  const Case cases[] = {
      {"another racer", "OnlinePlayer", false, true},
      {"this device's networked player", "OnlinePlayer", true, false},
      {"the local egg itself", "Player", false, false},
  };
  for (const Case& c : cases) {
    YolkSpawnScript& s = site({0, 0});
    g.step(2);
    eng::SceneObject* y = s.current();
    ASSERT_NE(y, nullptr);
    eng::SceneObject& toucher = e.create("Toucher");
    toucher.setTag(c.tag);
    auto& col = toucher.add<eng::CircleCollider>(0.5f);
    e.activate(toucher);
    // PlayerOnline is static, so each case sets it anew: to the toucher when it plays this
    // device's own player, else to an empty reference.
    game::EggControllerScript::PlayerOnline = c.ownPlayer ? toucher.ref() : eng::ObjRef{};
    // Taken before the touch, since `y` may dangle afterwards. The reference tests false once the
    // yolk is gone.
    eng::ObjRef yolk = y->ref();
    // Calls the trigger directly, so the outcome does not depend on the physics finding an
    // overlap.
    y->get<game::YolkOnline>()->triggerEnter(col);
    g.step();
    EXPECT_EQ(!yolk, c.removed) << c.what;
    // The cases share one game, so the site and the toucher go before the next case puts its own
    // site at the same place.
    e.destroy(s.object());
    e.destroy(toucher);
    g.step();
  }
  // The static outlives the fixture, so it is cleared for the tests that follow.
  game::EggControllerScript::PlayerOnline = {};
}

TEST(YolkSiteTemplates, RaceFloorsLieAtTheCourseDepthWhoeverMakesThem) {
  testsupport::HeadlessGame g;
  const eng::Template* floor = eng::TemplateCatalogue::find(game::world_templates::floorName(0, 0));
  ASSERT_NE(floor, nullptr);
  EXPECT_FLOAT_EQ(g.engine().spawn(*floor, {0, 0}).depth(), -1);
}

}  // namespace
