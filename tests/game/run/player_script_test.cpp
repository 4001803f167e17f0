#include "game/run/player_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/profile/pref_keys.h"
#include "game/run/damage_text.h"
#include "game/run/mission_log.h"
#include "game/scenes/egg_templates.h"
#include "support/headless.h"

namespace {

using game::PlayerScript;

/// A bare egg with 4 crack sprites (told apart by their pixelsPerUnit 1..4) and 40 life, started.
struct EggFixture : ::testing::Test {
  testsupport::HeadlessGame g;
  eng::SceneObject* egg = nullptr;
  PlayerScript* p = nullptr;
  eng::RigidBody* rb = nullptr;

  void SetUp() override {
    auto& e = g.engine();
    auto& missions = e.create("MissionLog");
    missions.add<game::MissionLog>().missionDescriptions = {"a", "b", "c", "d", "e"};
    e.activate(missions);
    egg = &e.create("Egg");
    rb = &egg->add<eng::RigidBody>();
    rb->gravityScale = 0;
    egg->add<eng::SpriteRenderer>();
    p = &egg->add<PlayerScript>();
    p->life = 40;
    for (int i = 1; i <= 4; ++i) {
      eng::Sprite s;
      s.pixelsPerUnit = static_cast<float>(i);
      p->eggs.push_back(s);
    }
    p->dmgObj = eng::TemplateCatalogue::find(game::kDamageTextTemplate);
    e.activate(*egg);
    g.step();
  }

  /// The text and colour of the damage number spawned last.
  std::pair<std::string, eng::Color> lastText() const {
    auto* o = p->lastDamageText().get();
    if (!o) return {"<none>", {}};
    auto* t = o->get<game::DamageText>();
    return {t->dam, t->c};
  }
  float shownPpu() const { return egg->get<eng::SpriteRenderer>()->sprite.pixelsPerUnit; }
};

constexpr eng::Color kBlack{0, 0, 0, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

TEST_F(EggFixture, LandingDamageFollowsImpactAboveTheBound) {
  struct Case {
    const char* what;
    eng::Vec2 normal, rel, vel;
    std::string tag;
    bool immune;
    float lifeAfter;
  };
  const Case cases[] = {
      {"head-on 3/3 stays under the bound", {0, 1}, {0, 3}, {0, -3}, "Floor", false, 40},
      {"head-on 6/6 hurts by 2.96", {0, 1}, {0, 6}, {6, 0}, "Floor", false, 40 - 2.96f},
      {"damaging ground counts as ground", {0, 1}, {0, 6}, {6, 0}, "DamageFloor", false, 40 - 2.96f},
      {"grazing contact", {1, 0}, {0, 6}, {6, 0}, "Floor", false, 40},
      {"not ground", {0, 1}, {0, 6}, {6, 0}, "Untagged", false, 40},
      {"immune egg", {0, 1}, {0, 6}, {6, 0}, "Floor", true, 40},
  };
  auto& floor = g.engine().create("Ground");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    p->lifeOn = 40;
    p->immune = c.immune;
    floor.setTag(c.tag);
    eng::Collision col;
    col.other = &floor;
    col.normal = c.normal;
    col.relativeVelocity = c.rel;
    col.velocity = c.vel;
    p->collisionEnter(col);
    EXPECT_NEAR(p->lifeOn, c.lifeAfter, 1e-4f);
    if (c.lifeAfter < 40) {
      EXPECT_EQ(lastText(), std::make_pair(std::string("3.0"), kBlack));
      EXPECT_TRUE(p->immune) << "a hurting landing shields the bounces that follow";
    }
  }
  EXPECT_NEAR(PlayerScript::landingImpact({0, 1}, {0, 3}, {3, 0}), 3.39f, 1e-5f);
}

// A real drop onto real ground: the |v|²/100 term must use the speed the egg arrived with, not
// the near-zero speed the solver leaves it with after the impact.
TEST_F(EggFixture, AStraightDropHurtsByTheSpeedItLandsWith) {
  auto& ground = g.engine().create("Ground");
  ground.setTag("Floor");
  ground.add<eng::BoxCollider>(eng::Vec2{40, 1});  // top at y 0.5
  g.engine().activate(ground);
  egg->add<eng::CircleCollider>(0.5f);
  p->damageBound = 8;
  struct Case {
    float speed;   ///< straight down, units/s, at impact (no gravity: it is the speed all the way)
    float damage;  ///< 1.1 × speed + speed² / 100 − 8
  };
  const Case cases[] = {{7.7f, 1.06f}, {10.8f, 5.05f}, {13.9f, 9.22f}, {17.7f, 14.60f}};
  for (const Case c : cases) {
    SCOPED_TRACE(c.speed);
    p->lifeOn = 40;
    p->immune = false;
    p->immuneTime = -1;
    egg->setPosition({0, 3});
    egg->setRotation(0);
    rb->setVelocity({0, -c.speed});
    rb->setAngularVelocity(0);
    g.step(30);  // half a second: lands once, and the bounces fall within the shield
    EXPECT_NEAR(40 - p->lifeOn, c.damage, 0.05f);
  }
}

TEST_F(EggFixture, AHurtingLandingShieldsOnlyTheNextTenthOfASecond) {
  auto& floor = g.engine().create("Ground");
  floor.setTag("Floor");
  eng::Collision col;
  col.other = &floor;
  col.normal = {0, 1};
  col.relativeVelocity = {0, 6};
  col.velocity = {6, 0};
  struct Case {
    int frames;  ///< 1/60 s frames between the landing and the next bounce
    bool hurts;
  };
  for (const Case c : {Case{3, false}, Case{12, true}}) {
    SCOPED_TRACE(c.frames);
    p->immune = false;
    p->lifeOn = 40;
    p->collisionEnter(col);
    ASSERT_NEAR(p->lifeOn, 40 - 2.96f, 1e-4f);
    g.step(c.frames);
    p->collisionEnter(col);
    EXPECT_NEAR(p->lifeOn, c.hurts ? 40 - 2 * 2.96f : 40 - 2.96f, 1e-4f);
  }
}

TEST_F(EggFixture, TakeDamageImmunityHealingAndCrackStages) {
  struct Case {
    const char* what;
    float lifeOn;
    bool immune;
    float dmg;
    bool red;
    float lifeAfter;
    std::string text;
    eng::Color colour;
    float ppuShown;  // which crack sprite shows afterwards
  };
  const Case cases[] = {
      {"stage 1 at 25 of 40", 30, false, 5, false, 25, "5.0", kBlack, 2},
      {"stage 3 at 9 of 40", 30, false, 21 - 0.0f, true, 9, "21.0", kRed, 4},
      {"exactly 0 lives on with the last sprite", 10, false, 10, false, 0, "10.0", kBlack, 4},
      {"healing capped at the maximum", 35, false, -10, false, 40, "5.0", kGreen, 1},
      {"healing passes through immunity", 20, true, -4, false, 24, "4.0", kGreen, 2},
      {"zero shows as green", 40, false, 0, false, 40, "0.0", kGreen, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    p->lifeOn = c.lifeOn;
    p->immune = c.immune;
    p->dmgTextInRed = c.red;
    EXPECT_FALSE(p->takeDamage(c.dmg));
    EXPECT_FLOAT_EQ(p->lifeOn, c.lifeAfter);
    EXPECT_EQ(lastText(), std::make_pair(c.text, c.colour));
    EXPECT_EQ(shownPpu(), c.ppuShown);
  }
}

TEST_F(EggFixture, ImmuneHitLeavesNoTraceAndBigHitsCompleteMissionOne) {
  PlayerScript::maxDam = 0;
  p->immune = true;
  const auto before = p->lastDamageText();
  EXPECT_FALSE(p->takeDamage(30));
  EXPECT_EQ(p->lifeOn, 40);
  EXPECT_EQ(PlayerScript::maxDam, 0) << "an ignored hit is not a record";
  EXPECT_EQ(p->lastDamageText(), before);

  p->immune = false;
  EXPECT_FALSE(p->takeDamage(20));
  EXPECT_EQ(g.prefs().getInt(game::keys::mission(1)), 0) << "20 is not more than 20";
  // A hit that breaks the egg still counts.
  EXPECT_TRUE(p->takeDamage(20.5f));
  EXPECT_EQ(g.prefs().getInt(game::keys::mission(1)), 1);
  EXPECT_FLOAT_EQ(PlayerScript::maxDam, 20.5f);
}

TEST_F(EggFixture, TheHitThatBreaksTheEggNamesTheCause) {
  auto& floor = g.engine().create("Ground");
  auto landHard = [&] {
    floor.setTag("Floor");
    eng::Collision col;
    col.other = &floor;
    col.normal = {0, 1};
    col.relativeVelocity = {0, 30};
    col.velocity = {30, 0};
    p->collisionEnter(col);
  };
  auto rollOnHotGround = [&] {
    floor.setTag("DamageFloor");
    eng::Collision col;
    col.other = &floor;
    p->collisionStay(col);
  };
  struct Case {
    const char* what;
    std::function<void()> fatal;
    game::DeathCause cause;
  };
  const Case cases[] = {
      {"hard landing", landHard, game::DeathCause::Landing},
      {"hot ground", rollOnHotGround, game::DeathCause::HotGround},
      {"the cloud", [&] { p->takeDamage(5, game::DeathCause::Cloud); }, game::DeathCause::Cloud},
      {"a landing the cloud flung it into",
       [&] {
         p->takeDamage(0, game::DeathCause::Cloud);
         g.step(150);  // 2.5 s in the air
         landHard();
       },
       game::DeathCause::Thrown},
      {"a landing long after the cloud's hit",
       [&] {
         p->takeDamage(0, game::DeathCause::Cloud);
         g.step(200);
         landHard();
       },
       game::DeathCause::Landing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    p->lifeOn = 0.2f;
    p->immune = false;
    // A hit the egg survives names nothing, whatever its source.
    EXPECT_FALSE(p->takeDamage(0.1f, game::DeathCause::Fall));
    EXPECT_EQ(p->deathCause(), game::DeathCause::Unknown);
    c.fatal();
    EXPECT_LT(p->lifeOn, 0);
    EXPECT_EQ(p->deathCause(), c.cause);
    p->start();  // a whole egg again
    rb->setVelocity({0, 0});
  }
}

TEST_F(EggFixture, ArrowKeysSteerWithTorqueAndSidePush) {
  struct Case {
    bool left, right;
    float spin;
    float torque, force;
  };
  p->pow = 25;
  p->sidePush = 4;
  p->start();  // pick up the push
  // One physics step of 0.02 s is 1.2 frames of 60 Hz.
  const Case cases[] = {
      {true, false, 0, 30, -4.8f},
      {false, true, 0, -30, 4.8f},
      {true, true, 0, 0, 0},
      {true, true, 1490, -30, 0},  // the left torque is withheld at the spin limit
  };
  for (const auto& c : cases) {
    eng::Input::reset();
    if (c.left) eng::Input::pressKey(eng::Key::Left);
    if (c.right) eng::Input::pressKey(eng::Key::Right);
    rb->setAngularVelocity(c.spin);
    const float t0 = rb->pendingTorque();
    const float f0 = rb->pendingForce().x;
    p->fixedUpdate();
    EXPECT_FLOAT_EQ(rb->pendingTorque() - t0, c.torque);
    EXPECT_FLOAT_EQ(rb->pendingForce().x - f0, c.force);
  }
  eng::Input::reset();
}

// Torque and push are rates: a second of steering turns and pushes the egg as much at 30, 60 and
// 144 frames a second (and not at all while paused).
TEST_F(EggFixture, SteeringTurnsAndPushesAsMuchPerSecondAtAnyFrameRate) {
  p->pow = 0.01f;  // far from the spin limit
  p->sidePush = 4;
  p->start();
  auto holdRightFor = [&](float seconds, float dt) {
    rb->setVelocity({0, 0});
    rb->setAngularVelocity(0);
    eng::Input::pressKey(eng::Key::Right);
    g.step(static_cast<int>(std::lround(seconds / dt)), dt);
    eng::Input::releaseKey(eng::Key::Right);
    g.step(static_cast<int>(std::lround(0.05f / dt)), dt);  // the last push is applied
    return std::pair{rb->velocity().x, rb->angularVelocity()};
  };
  const auto [v60, spin60] = holdRightFor(1, 1.0f / 60);
  EXPECT_NEAR(v60, 4 * 60 * 0.02f, 0.1f) << "4 a 60 Hz frame for a second, over 0.02 s steps";
  EXPECT_LT(spin60, 0) << "right turns clockwise";
  for (float dt : {1.0f / 30, 1.0f / 144}) {
    const auto [v, spin] = holdRightFor(1, dt);
    EXPECT_NEAR(v, v60, v60 * 0.03f) << "frame of " << dt << " s";
    EXPECT_NEAR(spin, spin60, -spin60 * 0.03f) << "frame of " << dt << " s";
  }
  g.engine().time.timeScale = 0;
  eng::Input::pressKey(eng::Key::Right);
  g.step(60);
  eng::Input::releaseKey(eng::Key::Right);
  g.engine().time.timeScale = 1;
  EXPECT_EQ(rb->pendingForce().x, 0) << "a key held while paused stores up no push for later";
  EXPECT_EQ(rb->pendingTorque(), 0);
}

TEST_F(EggFixture, TouchSteersByScreenHalvesWithTheMiddleGoingRight) {
  struct Case {
    bool touching;
    float x;
    float torque;
  };
  eng::Input::setTouchMode(true);
  eng::Input::setScreenSize(1280, 720);
  p->pow = 25;
  p->sidePush = 4;
  p->start();  // takes the screen width and the touch mode
  const Case cases[] = {{true, 10, 30}, {true, 639, 30}, {true, 640, -30}, {true, 1270, -30}, {false, 0, 0}};
  for (const auto& c : cases) {
    eng::Input::reset();
    eng::Input::setTouchMode(true);
    if (c.touching) eng::Input::touchBegin(0, {c.x, 300});
    g.step();  // the touch is seen by the next frame
    rb->setAngularVelocity(0);
    const float t0 = rb->pendingTorque();
    p->update();
    p->fixedUpdate();  // one physics step of it: 1.2 frames of 60 Hz
    EXPECT_FLOAT_EQ(rb->pendingTorque() - t0, c.torque) << "touch at " << c.x;
  }
  eng::Input::reset();
  eng::Input::setTouchMode(false);
}

// A finger on a skill button or the pause button works that button and never steers, also after it
// slides off; the egg steers by the first finger that is not on a button.
TEST_F(EggFixture, AFingerThatCameDownOnAButtonDoesNotSteer) {
  eng::Input::setTouchMode(true);
  eng::Input::setScreenSize(1280, 720);
  p->pow = 25;
  p->sidePush = 4;
  p->start();
  auto& e = g.engine();
  auto& canvas = e.create("Canvas");
  canvas.add<eng::Canvas>();
  auto& skill = e.create("Skill", &canvas);  // bottom left, 100 px square around (100, 620)
  skill.add<eng::RectTransform>(eng::Vec2{0, 0}, eng::Vec2{0, 0}, eng::Vec2{100, 100}, eng::Vec2{100, 100});
  skill.add<eng::Button>([] {});
  e.activate(canvas);
  const eng::Vec2 onSkill{100, 620}, rightHalf{1000, 300};

  struct Step {
    int finger;
    enum { Begin, Move, End } what;
    eng::Vec2 at;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int torque;  ///< sign of the steering torque: + left, - right, 0 none
  };
  const Case cases[] = {
      {"a finger on the button", {{1, Step::Begin, onSkill}}, 0},
      {"slid off the button onto the right half", {{1, Step::Begin, onSkill}, {1, Step::Move, rightHalf}}, 0},
      {"a second finger steers", {{1, Step::Begin, onSkill}, {2, Step::Begin, rightHalf}}, -1},
      {"came down on the right half and slid onto the button: steers by where it is",
       {{1, Step::Begin, rightHalf}, {1, Step::Move, onSkill}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Input::reset();
    eng::Input::setTouchMode(true);
    eng::Input::setScreenSize(1280, 720);
    g.step();    // the UI forgets the fingers of the case before
    p->start();  // not steered yet
    for (const Step& s : c.steps) {
      if (s.what == Step::Begin) eng::Input::touchBegin(s.finger, s.at);
      if (s.what == Step::Move) eng::Input::touchMove(s.finger, s.at);
      g.step();
    }
    EXPECT_EQ(p->hasSteered(), c.torque != 0);
    const float t0 = rb->pendingTorque();
    p->update();  // one more frame of the same fingers
    p->fixedUpdate();
    const float torque = rb->pendingTorque() - t0;
    EXPECT_EQ(torque > 0 ? 1 : torque < 0 ? -1 : 0, c.torque);
  }
  eng::Input::reset();
  eng::Input::setTouchMode(false);
}

}  // namespace
