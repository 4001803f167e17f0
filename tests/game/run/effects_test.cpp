// The small pieces around the egg: the spawner's move, the damage number and self-removal.
#include <gtest/gtest.h>

#include "engine/render/text_label.h"
#include "game/run/damage_text.h"
#include "game/run/die_script.h"
#include "game/run/egg_controller_script.h"
#include "support/headless.h"

namespace {

// Two different starts lead to the same place, so the result depends on the given point alone: its
// x is kept and 3.5 is added to its y, as in -2 + 3.5 = 1.5.
TEST(EggControllerScript, MovePlayerPutsTheEggAboveThePoint) {
  testsupport::HeadlessGame g;
  auto& egg = g.engine().create("Egg");
  g.engine().activate(egg);
  game::EggControllerScript::Player = egg.ref();
  for (eng::Vec2 start : {eng::Vec2{0, 0}, eng::Vec2{-40, 77}}) {
    egg.setPosition(start);
    game::EggControllerScript::movePlayer({10, -2});
    EXPECT_NEAR(egg.position().x, 10, 1e-5f);
    EXPECT_NEAR(egg.position().y, 1.5f, 1e-5f);
  }
}

TEST(DamageText, RisesShrinksAndGoesInItsNineteenthFrameAtSixtyHz) {
  testsupport::HeadlessGame g;
  auto& o = g.engine().create("Dmg");
  o.add<eng::TextLabel>();
  auto& t = o.add<game::DamageText>();
  t.fontSize = 10;
  t.dam = "3.0";
  g.engine().activate(o);
  const eng::ObjRef ref = o.ref();
  std::vector<float> ys{o.position().y};
  int frames = 0;
  // The handle turns false once the object is gone, so it is tested again before each read; the
  // limit of 100 ends the loop if removal never comes.
  while (ref && frames < 100) {
    g.step();
    ++frames;
    if (ref) ys.push_back(ref->position().y);
  }
  EXPECT_EQ(frames, 19);
  ASSERT_GE(ys.size(), 4u);
  // Each rise is 5/6 of the one before: 0.1, 0.0833, 0.0694. Eighteen of them sum to 0.6 × (1 −
  // (5/6)^18), about 0.58, the last height seen before the nineteenth frame removes the object.
  EXPECT_NEAR(ys[1] - ys[0], 0.1f, 1e-5f);
  EXPECT_NEAR(ys[2] - ys[1], 0.0833f, 1e-4f);
  EXPECT_NEAR(ys[3] - ys[2], 0.0694f, 1e-4f);
  EXPECT_NEAR(ys.back(), 0.58f, 0.01f);
  EXPECT_TRUE(g.log().has("Setting text.color to RGBA(0.000, 0.000, 0.000, 1.000)"));
}

TEST(DamageText, LivesAsLongAndRisesAsFarAtAnyFrameRate) {
  testsupport::HeadlessGame g;
  for (float dt : {1.0f / 30, 1.0f / 144}) {
    auto& o = g.engine().create("Dmg");
    o.add<eng::TextLabel>();
    o.add<game::DamageText>().fontSize = 10;
    g.engine().activate(o);
    const eng::ObjRef ref = o.ref();
    float seconds = 0, top = 0;
    while (ref && seconds < 2) {
      g.step(1, dt);
      seconds += dt;
      if (ref) top = ref->position().y;
    }
    // Removal can only fall on a frame boundary, so the tolerance grows with the frame: 0.05 s at
    // 30 Hz, about 0.01 s at 144 Hz.
    EXPECT_NEAR(seconds, 19.0f / 60, 1.5f * dt) << "frame of " << dt << " s";
    EXPECT_NEAR(top, 0.58f, 0.02f) << "frame of " << dt << " s";
  }
}

TEST(DieScript, RemovesItsObjectAfterGameTimeAndWaitsWhilePaused) {
  testsupport::HeadlessGame g;
  auto& o = g.engine().create("Piece");
  o.add<game::DieScript>().waitTime = 2;
  g.engine().activate(o);
  const eng::ObjRef ref = o.ref();
  g.step(60);  // 1 s
  g.engine().time.timeScale = 0;
  g.step(300);
  EXPECT_TRUE(ref) << "paused time does not count";
  g.engine().time.timeScale = 1;
  // Unpaused frames now total 118, or 1.97 s, just short of the 2 s wait; four more make 2.03 s.
  g.step(58);
  EXPECT_TRUE(ref);
  g.step(4);
  EXPECT_FALSE(ref);
}

}  // namespace
