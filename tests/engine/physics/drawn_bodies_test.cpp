// Bodies join the drawn poses by themselves: drawn between their steps, and snapped when game code
// teleports them, also from inside a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "physics_fixture.h"

namespace {

using physicstest::PhysicsTest;
using physicstest::Vec2;

struct DrawnBodies : PhysicsTest {
  void SetUp() override { e.drawnPoses().setEnabled(true); }
  Vec2 drawn(const eng::SceneObject& o) {
    const eng::DrawnPoses::Shown shown(e.drawnPoses(), e.stepFraction());
    return o.position();
  }
  /// A ball gliding right at 5 units a second, without gravity or drag.
  eng::SceneObject& glider() {
    auto& b = ball({0, 0});
    rb(b).gravityScale = 0;
    rb(b).angularDrag = 0;
    rb(b).setVelocity({5, 0});
    return b;
  }
};

TEST_F(DrawnBodies, AMovingBodyIsDrawnEvenlyAndAStaticOneIsNotKept) {
  auto& fixed = e.create("Wall");
  fixed.setPosition({0, -10});
  fixed.add<eng::RigidBody>().type = eng::RigidBody::Type::Static;
  fixed.add<eng::BoxCollider>(Vec2{1, 1});
  e.activate(fixed);
  auto& b = glider();
  EXPECT_TRUE(e.drawnPoses().has(b));
  EXPECT_FALSE(e.drawnPoses().has(fixed));
  for (int i = 0; i < 10; ++i) e.step(1.0f / 144);
  std::vector<float> moves;
  float last = drawn(b).x;
  for (int i = 0; i < 60; ++i) {
    e.step(1.0f / 144);
    const float now = drawn(b).x;
    moves.push_back(now - last);
    last = now;
  }
  const auto [lo, hi] = std::minmax_element(moves.begin(), moves.end());
  EXPECT_NEAR(*lo, 5.0f / 144, 1e-3f);
  EXPECT_NEAR(*hi, 5.0f / 144, 1e-3f);
}

TEST_F(DrawnBodies, ABodyMovedByAFixedUpdateIsSnappedThere) {
  // Places the body once, from inside a step, without saying it is a teleport: the physics sees
  // the move when it syncs the body, and so does drawing.
  struct Placer : eng::Component {
    bool armed = false;
    void fixedUpdate() override {
      if (!armed) return;
      armed = false;
      object().setPosition({50, 20});
    }
  };
  auto& b = glider();
  auto& placer = b.add<Placer>();
  for (int i = 0; i < 20; ++i) e.step(1.0f / 144);
  placer.armed = true;
  while (placer.armed) e.step(1.0f / 144);
  for (int i = 0; i < 6; ++i) {
    EXPECT_GE(drawn(b).x, 50 - 1e-4f) << "glided from the old place, frame " << i;
    EXPECT_NEAR(drawn(b).y, 20, 1e-4f);
    e.step(1.0f / 144);
  }
}

// A body that something places every frame (a remote racer, placed by its network buffer, which
// does its own smoothing) is drawn exactly where it was placed: never smoothed a second time. So
// is a placed one (RigidBody::placed), carried or sensed, at 144 and at 40 frames a second.
TEST_F(DrawnBodies, ABodyPlacedEveryFrameIsDrawnWhereItWasPlaced) {
  struct Placed : eng::Component {
    float x = 0;
    void update() override {
      x += 0.37f;
      object().setPosition({x, 1});
    }
  };
  for (const int how : {0, 1, 2})  // teleported, carried, sensed (a trigger only)
    for (const float frame : {1.0f / 144, 1.0f / 40}) {
      auto& b = glider();
      rb(b).placed = how > 0;
      if (how == 2) {
        b.get<eng::Collider>()->isTrigger = true;
        b.get<eng::Collider>()->refresh();
      }
      b.add<Placed>();
      for (int i = 0; i < 30; ++i) {
        e.step(frame);
        EXPECT_EQ(drawn(b), b.position()) << "frame " << i << ", placing " << how;
      }
      EXPECT_NEAR(b.position().x, 30 * 0.37f, 1e-3f);
      e.destroy(b);
    }
}

}  // namespace
