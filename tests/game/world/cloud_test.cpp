// The chasing cloud: its front's motion, what it does to an egg behind it, its spikes' reach,
// the darkening as it closes in, and zen mode.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui_image.h"
#include "game/profile/constants.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/world/cloud_darken_script.h"
#include "game/world/cloud_script.h"
#include "game/world/spike_controller.h"
#include "support/headless.h"

namespace {

using game::CloudScript;

// A bare spike holder: the test's own template, outside the game's (frozen) catalogue.
const eng::Template& spikyHolder() {
  static const eng::Template t{"test.holder", [](eng::SceneObject& o) { o.setTag("Spiky"); }};
  return t;
}

struct Cloud : ::testing::Test {
  testsupport::HeadlessGame g;

  void TearDown() override {
    game::EggControllerScript::Player = {};
    game::Constants::is_zen_mode = false;
    game::Constants::currentEgg = 0;
  }

  CloudScript& makeCloud(float startSpd, float acc, const eng::Template* holder = nullptr) {
    auto& o = g.engine().create("Cloud");
    auto& c = o.add<CloudScript>();
    c.startSpd = startSpd;
    c.acceleration_public = acc;
    c.emptyPref = holder;
    g.engine().activate(o);
    return c;
  }
  game::PlayerScript& makeEgg(eng::Vec2 at) {
    auto& o = g.engine().create("Egg");
    auto& p = o.add<game::PlayerScript>();
    p.life = 1000;
    g.engine().activate(o);
    o.setPosition(at);
    game::EggControllerScript::Player = o.ref();
    return p;
  }
};

TEST_F(Cloud, FrontAcceleratesFromItsStartSpeed) {
  makeCloud(2, 0.1f);
  g.step(600);  // 10 s
  EXPECT_NEAR(CloudScript::cloud_x, -30 + 25, 0.05);
  EXPECT_NEAR(CloudScript::cloud_spd, 3, 1e-3);
}

TEST_F(Cloud, HurtsAndPushesOnlyAnEggBehindTheFront) {
  struct Case {
    float behind;
    float timeScale;
    int egg;
    int level;
    float lifeChange;  ///< over one second of frames
  };
  const Case cases[] = {
      {0, 1, 0, 0, 0},                                 // level with the front: untouched
      {0.01f, 1, 0, 0, -300},                          // 5 a 60 Hz frame
      {0.01f, 0.5f, 0, 0, -150}, {0.01f, 0, 0, 0, 0},  // paused
      {0.01f, 1, 25, 4, +180},                         // the cloud heals egg 25 by half its level plus one
  };
  for (const Case& c : cases) {
    game::Constants::currentEgg = c.egg;
    game::Constants::egg_levels.assign(26, 0);
    game::Constants::egg_levels[25] = c.level;
    makeCloud(0, 0.001f);
    game::PlayerScript& egg = makeEgg({-30 - c.behind, 0});
    g.step();  // starts
    egg.immune = false;
    egg.immuneTime = -1;
    egg.lifeOn = egg.life - 500;
    CloudScript::cloud_x = -30;
    CloudScript::cloud_spd = 0;
    CloudScript::acceleration = 0;
    g.engine().time.timeScale = c.timeScale;
    g.step(50, 0.02f);  // a physics step a frame at time scale 1
    EXPECT_NEAR(egg.lifeOn - (egg.life - 500), c.lifeChange, 1e-2)
        << "behind " << c.behind << " time scale " << c.timeScale << " egg " << c.egg;
    g.engine().time.timeScale = 1;
    g.engine().destroy(egg.object());
    g.engine().destroy(*g.engine().find("Cloud"));
    g.step();
  }
}

// The damage and the shove are rates: the same per second at 30, 60 and 144 frames a second.
TEST_F(Cloud, HurtsAndShovesAsMuchPerSecondAtAnyFrameRate) {
  struct Result {
    float lifeLost, speedGained;
  };
  auto oneSecondBehind = [&](float dt) {
    makeCloud(0, 0);
    game::PlayerScript& egg = makeEgg({-40, 0});
    auto& rb = egg.object().add<eng::RigidBody>();
    rb.gravityScale = 0;
    g.step(1, dt);  // starts
    egg.immune = false;
    egg.immuneTime = -1;
    CloudScript::cloud_x = 1000;  // the shove never carries the egg past the front
    CloudScript::cloud_spd = 2;
    CloudScript::acceleration = 0;
    const float life0 = egg.lifeOn;
    const int frames = static_cast<int>(std::lround(1.0f / dt));
    g.step(frames, dt);
    const float lifeLost = life0 - egg.lifeOn;
    CloudScript::cloud_x = -1000;  // out of the cloud: the force still pending is spent next step
    CloudScript::cloud_spd = 0;
    g.step(static_cast<int>(std::lround(0.1f / dt)), dt);
    const Result r{lifeLost, rb.velocity().x};
    g.engine().destroy(egg.object());
    g.engine().destroy(*g.engine().find("Cloud"));
    g.step(1, dt);
    return r;
  };
  const Result at60 = oneSecondBehind(1.0f / 60);
  EXPECT_NEAR(at60.lifeLost, 300, 1) << "5 per 60 Hz frame";
  for (float dt : {1.0f / 30, 1.0f / 144}) {
    const Result r = oneSecondBehind(dt);
    EXPECT_NEAR(r.lifeLost, at60.lifeLost, at60.lifeLost * 0.01f) << "frame of " << dt << " s";
    EXPECT_NEAR(r.speedGained, at60.speedGained, at60.speedGained * 0.03f) << "frame of " << dt << " s";
  }
}

TEST_F(Cloud, ZenModeRemovesTheCloudBeforeAnySpikeAppears) {
  game::Constants::is_zen_mode = true;
  const eng::Template* holder = &spikyHolder();
  makeCloud(4, 0.1f, holder);
  g.step(3);
  EXPECT_EQ(g.log().count("Cloud destroying itself as we're in zen mode!"), 1);
  EXPECT_EQ(g.engine().find("Cloud"), nullptr);
  EXPECT_TRUE(g.engine().findAllWithTag("Spiky").empty());
}

TEST_F(Cloud, BuildsALeadingColumnAndResetRebuildsIt) {
  const eng::Template* holder = &spikyHolder();
  auto& cloud = makeCloud(4, 0.1f, holder);
  g.step();
  const auto column = g.engine().findAllWithTag("Spiky");
  EXPECT_GE(column.size(), 13u);
  EXPECT_LE(column.size(), 26u);
  for (auto* h : column) {
    EXPECT_NEAR(h->position().x, -30, 0.4f + 1e-4f);
    EXPECT_LE(h->position().y, 10.0f);
    EXPECT_GE(h->position().y, -10.0f - 1.6f);
  }
  g.step(120);
  cloud.resetCloud();
  EXPECT_FLOAT_EQ(CloudScript::cloud_x, -30);
  EXPECT_FLOAT_EQ(CloudScript::cloud_spd, 4);
  g.step();
  const auto holders = g.engine().findAllWithTag("Spiky");
  EXPECT_FALSE(holders.empty()) << "the reset builds the leading column again";
  for (auto* h : holders) EXPECT_NEAR(h->position().x, -30, 0.5f);
}

TEST_F(Cloud, SpikeHolderWrapsAroundTheEggAndWakesWithinSixUnits) {
  auto& eggObj = g.engine().create("Egg");
  g.engine().activate(eggObj);
  CloudScript::PlayerT = eggObj.ref();
  CloudScript::cloud_spd = 0;
  CloudScript::k_y = 10;
  struct Case {
    eng::Vec2 at;
    float endY;
    bool active;
  };
  for (const Case& c :
       {Case{{-20, 10.5f}, -8.5f, false}, Case{{-6, 0}, 0, false}, Case{{-5.99f, 0}, 0, true}}) {
    auto& h = g.engine().create("Holder");
    auto& ctl = h.add<game::SpikeController>();
    g.engine().activate(h);
    h.setPosition(c.at);
    g.step();
    EXPECT_NEAR(h.position().y, c.endY, 1e-4) << "holder at " << c.at.x << ", " << c.at.y;
    g.step();
    EXPECT_NEAR(h.position().y, c.endY, 1e-4) << "stays put while the egg keeps still";
    EXPECT_EQ(ctl.vis, c.active) << "holder at x " << c.at.x;
    g.engine().destroy(h);
  }
  CloudScript::PlayerT = {};
}

TEST_F(Cloud, DarkensAsTheFrontClosesIn) {
  auto& eggObj = g.engine().create("Egg");
  g.engine().activate(eggObj);
  game::EggControllerScript::Player = eggObj.ref();
  auto& camObj = g.engine().create("Cam");
  auto& blindObj = g.engine().create("Blind");
  auto& blind = blindObj.add<eng::UIImage>(eng::Color{0, 0, 0, 0.123f});
  auto& darken = camObj.add<game::CloudDarkenScript>();
  darken.blind = &blind;
  darken.timeStart = 4;
  g.engine().activate(blindObj);
  g.engine().activate(camObj);
  g.step();
  // Front at 0 with speed 1 and acceleration 1: it covers s = t + t²/2 in t seconds.
  struct Case {
    float t;
    float alpha;
  };
  for (const Case& c : {Case{0.001f, 0.6f}, Case{2, 0.3f}, Case{4.05f, 0.3f}, Case{6, 0.3f}}) {
    CloudScript::cloud_x = 0;
    CloudScript::cloud_spd = 1;
    CloudScript::acceleration = 1;
    eggObj.setPosition({c.t + c.t * c.t / 2, 0});
    darken.update();
    EXPECT_NEAR(blind.color.a, c.alpha, 1e-3) << "t = " << c.t;  // t ≥ 4 keeps the last colour
  }
  // A front drifting back after the run ended never arrives: no darkening past the maximum.
  CloudScript::cloud_spd = -3;
  CloudScript::acceleration = -2;
  eggObj.setPosition({1, 0});
  darken.update();
  EXPECT_NEAR(blind.color.a, 0.3f, 1e-3);
  darken.Reset();
  EXPECT_EQ(blind.color, (eng::Color{0, 0, 0, 0}));
}

}  // namespace
