/*
 * Checks how the camera keeps both a flying egg and the ground below it in view, first as plain
 * arithmetic and then over running frames. The framing test calls framingFor on a bare script,
 * with no engine behind it. The other tests share a fixture that registers an egg as the current
 * player, then move that egg by hand and step the engine, so the script's effect is read back from
 * the camera's size and position.
 */
#include "game/run/follow_script.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/run/egg_controller_script.h"
#include "support/headless.h"

namespace {

using game::FollowScript;

TEST(FollowScript, FramingSlidesThenZoomsToKeepTheGroundInView) {
  FollowScript f;  // maxSize 17, groundMargin 1.5, headRoom 2.5
  struct Case {
    const char* what;
    float h;
    float size, drop;
  };
  // Ground in view needs size + drop ≥ h + 1.5, and head room needs size − drop ≥ 2.5. At h 8.5 a
  // drop of 3 is enough; at size 7 the drop ends at 4.5. At h 20 both limits meet at size (20 + 4)
  // / 2 = 12 and drop 9.5. At h 60 that would give 32, so the size stops at 17 and the drop at
  // 14.5.
  const Case cases[] = {
      {"rolling", 0.5f, 7, 0},
      {"ground just at the bottom edge", 5.5f, 7, 0},
      {"a hop: the view slides down", 8.5f, 7, 3},
      {"slid as far as the egg's head room allows", 10, 7, 4.5f},
      {"higher: the view grows", 20, 12, 9.5f},
      {"very high: the growth stops at the largest size", 60, 17, 14.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto fr = f.framingFor(c.h, 7);
    EXPECT_NEAR(fr.size, c.size, 1e-4f);
    EXPECT_NEAR(fr.drop, c.drop, 1e-4f);
    // At the largest size the ground may be lost: for h 60 the view ends 31.5 below the egg.
    if (fr.size < f.maxSize) {
      // The ground (h below the egg) is in view, with the margin, and the egg keeps its head room.
      EXPECT_LE(-fr.drop - fr.size, -c.h - f.groundMargin + 1e-4f);
      EXPECT_GE(fr.size - fr.drop, f.headRoom - 1e-4f);
    }
  }
}

/// A camera following an egg held in the air above a long floor.
struct FollowFixture : ::testing::Test {
  testsupport::HeadlessGame g;
  // The engine owns these objects; SetUp fills the pointers anew for each test.
  eng::SceneObject* egg = nullptr;
  eng::Camera* cam = nullptr;
  FollowScript* follow = nullptr;

  void SetUp() override {
    auto& e = g.engine();
    auto& floor = e.create("Ground");
    floor.setTag("Floor");
    floor.setPosition({0, -0.5f});
    floor.add<eng::RigidBody>().type = eng::RigidBody::Type::Static;
    floor.add<eng::BoxCollider>(eng::Vec2{400, 1});
    e.activate(floor);
    egg = &e.create("Egg");
    egg->setPosition({0, 1});
    e.activate(*egg);
    game::EggControllerScript::Player = egg->ref();
    auto& camObj = e.create("Main Camera");
    camObj.setDepth(-10);
    cam = &camObj.add<eng::Camera>();
    cam->orthoSize = 7;
    follow = &camObj.add<FollowScript>();
    e.activate(camObj);
    g.step();
  }
  bool groundInView() const {
    const auto v = cam->viewRect();
    return v.y <= 0 && egg->position().y + 1 <= v.yMax();  // the floor's top is at y 0
  }
};

TEST_F(FollowFixture, ZoomsOutSmoothlyWhenTheEggFliesHighAndBackInOnLanding) {
  EXPECT_FLOAT_EQ(cam->orthoSize, 7);
  EXPECT_EQ(cam->object().position(), egg->position()) << "on the ground the camera sits on the egg";

  // The egg has no rigid body, so it hangs wherever it is put while frames pass.
  egg->setPosition({10, 25});
  g.step();
  EXPECT_GT(cam->orthoSize, 7);
  EXPECT_LT(cam->orthoSize, 9) << "eased, not a jump";
  g.step(60);
  EXPECT_NEAR(cam->orthoSize, 14.25f, 0.05f);
  EXPECT_TRUE(groundInView());
  EXPECT_FLOAT_EQ(cam->object().position().x, 10);

  egg->setPosition({20, 1});  // landed
  g.step(3);
  EXPECT_GT(cam->orthoSize, 10) << "it comes back in gently";
  g.step(360);
  EXPECT_NEAR(cam->orthoSize, 7, 0.01f);
  EXPECT_NEAR(cam->object().position().y, 1, 0.01f);
}

TEST_F(FollowFixture, TheSameEasingAtAnyFrameRate) {
  egg->setPosition({0, 25});
  g.step(30, 1.0f / 60);
  const float at60 = cam->orthoSize;
  egg->setPosition({0, 1});
  // The view must settle back at 7 first, so that both measurements ease from the same size.
  g.step(600);
  ASSERT_NEAR(cam->orthoSize, 7, 0.01f);
  egg->setPosition({0, 25});
  // 72 frames at 144 Hz last 0.5 s, like the 30 at 60 Hz. Both stop early in the climb, where
  // easing by a fixed share per frame would give different sizes.
  g.step(72, 1.0f / 144);
  EXPECT_NEAR(cam->orthoSize, at60, 0.05f);
}

TEST_F(FollowFixture, NoGroundBelowKeepsTheRollingView) {
  // The floor is 400 wide and centred on x 0, so it ends at x 200.
  egg->setPosition({1000, 30});  // past the floor's end
  g.step(60);
  EXPECT_NEAR(cam->orthoSize, 7, 0.01f);
}

}  // namespace
