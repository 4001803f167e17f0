// The physics layer: contacts and their conventions, forces, constraints, triggers, pausing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace eng;

namespace {

struct ContactLog : Component {
  int enters = 0, stays = 0, exits = 0, triggers = 0;
  Collision first;
  void collisionEnter(const Collision& c) override {
    if (enters++ == 0) first = c;
  }
  void collisionStay(const Collision&) override { ++stays; }
  void collisionExit(const Collision&) override { ++exits; }
  void triggerEnter(Collider&) override { ++triggers; }
};

SceneObject& floorAt(Engine& e, Vec2 pos, float rot = 0, const char* tag = "Floor") {
  auto& f = e.create("floor");
  f.setTag(tag);
  f.setPosition(pos);
  f.setRotation(rot);
  f.add<BoxCollider>(Vec2{40, 1});
  e.activate(f);
  return f;
}

SceneObject& ballAt(Engine& e, Vec2 pos) {
  auto& b = e.create("ball");
  b.setPosition(pos);
  b.add<RigidBody>();
  b.add<CircleCollider>(0.5f);
  b.add<ContactLog>();
  e.activate(b);
  return b;
}

void run(Engine& e, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 50); ++i) e.step(0.02f);
}

}  // namespace

TEST(PhysicsWorld, AHeadOnLandingAndAGrazingSlideFollowTheNormalConvention) {
  {
  Engine e;
  floorAt(e, {0, 0});
  auto& ball = ballAt(e, {0, 5});
  run(e, 2);
  auto* log = ball.get<ContactLog>();
  ASSERT_EQ(log->enters, 1);
  EXPECT_GT(log->stays, 10);
  const Collision& c = log->first;
  EXPECT_EQ(c.other->tag(), "Floor");
  const Vec2 r = c.relativeVelocity;
  EXPECT_GT(r.length(), 5);  // taken before the solver stopped the ball
  EXPECT_NEAR(c.normal.dot(r / r.length()), 1.0f, 0.05f);
  EXPECT_GT(c.normal.y, 0.99f);  // out of the ground, towards the ball
  }
  Engine e2;
  floorAt(e2, {0, 0});
  auto& slider = ballAt(e2, {-10, 1.0f});
  slider.get<RigidBody>()->gravityScale = 0;
  slider.get<RigidBody>()->setVelocity({8, -0.2f});
  run(e2, 1);
  const Collision& g = slider.get<ContactLog>()->first;
  ASSERT_EQ(slider.get<ContactLog>()->enters, 1);
  EXPECT_LT(std::fabs(g.normal.dot(g.relativeVelocity / g.relativeVelocity.length())), 0.1f);
}

TEST(PhysicsWorld, ForcesAndTorquesLastOneStep) {
  Engine e;
  e.system<PhysicsWorld>().setGravity({0, 0});
  auto& b = ballAt(e, {0, 0});
  auto* rb = b.get<RigidBody>();
  rb->mass = 2;
  e.step(0.02f);  // builds the shape and applies the mass
  rb->addForce({10, 0});
  rb->addForce({10, 0});
  rb->addTorque(1);
  e.step(0.02f);
  EXPECT_NEAR(rb->velocity().x, 20.0f / 2 * 0.02f, 1e-4f);  // a = F/m over one step
  EXPECT_EQ(rb->pendingForce(), Vec2{});
  const float w = rb->angularVelocity();
  EXPECT_GT(w, 0);  // counter-clockwise
  e.step(0.02f);
  EXPECT_NEAR(rb->velocity().x, 0.2f, 1e-4f);  // nothing more was added
  rb->setAngularVelocity(90);
  EXPECT_NEAR(rb->angularVelocity(), 90, 1e-3f);
}

TEST(PhysicsWorld, FrozenAxesAndRotationStayPut) {
  Engine e;
  floorAt(e, {0, 0}, -30);
  auto& b = ballAt(e, {0, 3});
  auto* rb = b.get<RigidBody>();
  rb->freezePositionX = true;
  rb->freezeRotation = true;
  run(e, 2);
  EXPECT_NEAR(b.position().x, 0, 1e-3f);
  EXPECT_NEAR(b.rotation(), 0, 1e-3f);
  rb->freezePositionY = true;
  const float y = b.position().y;
  run(e, 1);
  EXPECT_NEAR(b.position().y, y, 1e-3f);
}

TEST(PhysicsWorld, TriggersFireOnceAndDoNotCollide) {
  Engine e;
  auto& pickup = e.create("yolk");
  pickup.setTag("YolkPickup");
  pickup.setPosition({0, 2});
  pickup.add<CircleCollider>(0.5f).isTrigger = true;
  e.activate(pickup);
  auto& ball = ballAt(e, {0, 5});
  run(e, 1.5f);
  EXPECT_EQ(ball.get<ContactLog>()->triggers, 1);
  EXPECT_EQ(ball.get<ContactLog>()->enters, 0);
  EXPECT_LT(ball.position().y, 0);  // fell straight through
}

TEST(PhysicsWorld, PausedTimeFreezesTheWorldAndTeleportsStick) {
  Engine e;
  auto& b = ballAt(e, {0, 10});
  run(e, 0.5f);
  e.time.timeScale = 0;
  const float y = b.position().y;
  run(e, 1);
  EXPECT_EQ(b.position().y, y);
  e.time.timeScale = 1;
  b.setPosition({50, 50});
  run(e, 0.1f);
  EXPECT_NEAR(b.position().x, 50, 1e-3f);
  EXPECT_GT(b.position().y, 49);
}

TEST(PhysicsWorld, DestroyingAnObjectInContactIsSafe) {
  struct DestroyOnTouch : Component {
    void collisionEnter(const Collision& c) override { engine().destroy(*c.other); }
  };
  Engine e;
  floorAt(e, {0, 0});
  auto& b = ballAt(e, {0, 2});
  b.add<DestroyOnTouch>();
  run(e, 1);
  EXPECT_EQ(e.findWithTag("Floor"), nullptr);
  run(e, 1);
  EXPECT_LT(b.position().y, -1);  // the floor is gone, the ball falls on
}

TEST(PhysicsWorld, ASeededSimulationIsDeterministic) {
  auto simulate = [] {
    Engine e;
    floorAt(e, {0, 0}, -20);
    for (int i = 0; i < 10; ++i) ballAt(e, {static_cast<float>(i) * 1.3f - 6, 3.0f + static_cast<float>(i)});
    run(e, 3);
    std::uint64_t h = 1469598103934665603ull;
    for (auto* c : e.components())
      if (auto* rb = dynamic_cast<RigidBody*>(c)) {
        const Vec2 p = rb->object().position();
        for (float f : {p.x, p.y, rb->object().rotation()}) {
          std::uint32_t bits;
          std::memcpy(&bits, &f, 4);
          h = (h ^ bits) * 1099511628211ull;
        }
      }
    return h;
  };
  EXPECT_EQ(simulate(), simulate());
}
