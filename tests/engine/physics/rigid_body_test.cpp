// Rigid bodies: forces and torques per step, units, constraints, mass, teleports.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics_fixture.h"

using namespace physicstest;
using eng::RigidBody;
using eng::SceneObject;

TEST_F(PhysicsTest, ForcesAndTorquesAddUpUntilTheNextStepThenClear) {
  world().setGravity({0, 0});
  auto& b = ball({0, 0}, 0.5f);
  RigidBody& r = rb(b);
  r.mass = 2;
  r.angularDrag = 0;
  // Half-step frames: the first runs no physics step, so both forces wait for the second.
  r.addForce({10, 0});
  r.addTorque(1);
  e.step(0.01f);
  EXPECT_EQ(r.pendingForce(), Vec2(10, 0));
  EXPECT_EQ(r.velocity(), Vec2{});
  r.addForce({10, 0});
  r.addTorque(1);
  e.step(0.01f);
  EXPECT_EQ(r.pendingForce(), Vec2{});
  EXPECT_EQ(r.pendingTorque(), 0);
  EXPECT_NEAR(r.velocity().x, 20.0f / 2 * 0.02f, 1e-5f);  // Δv = F/m × step
  // A disc of 2 kg and radius 0.5 has I = 0.25 kg·m²: 2 N·m for one step is 0.16 rad/s.
  ASSERT_NEAR(r.inertia(), 0.25f, 1e-4f);
  EXPECT_NEAR(r.angularVelocity(), 2.0f / 0.25f * 0.02f * eng::kRadToDeg, 1e-3f);
  steps(3);
  EXPECT_NEAR(r.velocity().x, 0.2f, 1e-5f);  // nothing more was added
}

TEST_F(PhysicsTest, AngularVelocityIsInDegreesPerSecondCounterClockwise) {
  world().setGravity({0, 0});
  auto& b = body<eng::BoxCollider>(Vec2{0, 0});
  rb(b).angularDrag = 0;
  rb(b).setAngularVelocity(90);
  EXPECT_NEAR(rb(b).body()->GetAngularVelocity(), b2_pi / 2, 1e-5f);
  seconds(1);
  EXPECT_NEAR(b.rotation(), 90, 0.01f);
  EXPECT_NEAR(rb(b).angularVelocity(), 90, 1e-3f);
}

TEST_F(PhysicsTest, VelocitySetBeforeCreationIsKept) {
  auto& o = e.create("thrown");
  auto& r = o.add<RigidBody>();
  r.setVelocity({3, 4});
  r.setAngularVelocity(-45);
  EXPECT_EQ(r.speed(), 5);
  o.add<eng::CircleCollider>();
  e.activate(o);
  EXPECT_EQ(r.velocity(), Vec2(3, 4));
  EXPECT_NEAR(r.angularVelocity(), -45, 1e-4f);
}

// A ball thrown up a slope while spinning; frozen axes must not move, free ones must.
struct FreezeCase {
  const char* what;
  bool x, y, rotation;
  bool later;  // frozen after flying a while, the way the run switches the egg off
};

class FreezeTest : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeTest, FrozenAxesHoldAndFreeOnesMove) {
  const FreezeCase& k = GetParam();
  floor({0, 0}, -30);
  auto& b = ball({0, 3});
  RigidBody& r = rb(b);
  r.setVelocity({2, 3});
  r.setAngularVelocity(200);
  auto freeze = [&] {
    r.freezePositionX = k.x;
    r.freezePositionY = k.y;
    r.freezeRotation = k.rotation;
  };
  if (k.later)
    seconds(0.3f);
  else
    freeze();
  if (k.later) freeze();
  steps(1);  // the fields are picked up before this step
  const Vec2 p0 = b.position();
  const float a0 = b.rotation();
  seconds(2);
  const Vec2 p = b.position();
  EXPECT_EQ(std::abs(p.x - p0.x) < 2e-3f, k.x) << "x moved by " << p.x - p0.x;
  EXPECT_EQ(std::abs(p.y - p0.y) < 2e-3f, k.y) << "y moved by " << p.y - p0.y;
  EXPECT_EQ(std::abs(b.rotation() - a0) < 1e-3f, k.rotation) << "turned by " << b.rotation() - a0;
  if (k.x) {
    EXPECT_NEAR(r.velocity().x, 0, 1e-3f);
  }
  if (k.y) {
    EXPECT_NEAR(r.velocity().y, 0, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, FreezeTest,
                         ::testing::Values(FreezeCase{"x", true, false, false, false},
                                           FreezeCase{"y", false, true, false, false},
                                           FreezeCase{"rotation", false, false, true, false},
                                           FreezeCase{"x_and_y", true, true, false, false},
                                           FreezeCase{"everything_in_flight", true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PhysicsTest, FrozenAxesHoldWhereAPauseTeleportLeftThem) {
  auto& b = ball({0, 5});
  rb(b).freezePositionY = true;
  steps(5);
  b.setPosition({2, 8});
  steps(10);
  EXPECT_NEAR(b.position().y, 8, 2e-3f);
  EXPECT_NEAR(b.position().x, 2, 2e-3f);
}

// The set mass is the body's, however the shapes are sized or spread over children.
struct MassCase {
  const char* what;
  std::function<void(SceneObject&, eng::Engine&)> shapes;
};

class MassTest : public PhysicsTest, public ::testing::WithParamInterface<MassCase> {};

TEST_P(MassTest, TheSetMassIsTheBodysMass) {
  auto& o = e.create("massive");
  auto& r = o.add<RigidBody>();
  r.mass = 3;
  GetParam().shapes(o, e);
  e.activate(o);
  EXPECT_NEAR(r.body()->GetMass(), 3, 1e-4f);
  EXPECT_GT(r.inertia(), 0);  // it can turn
  r.setMass(0.5f);
  EXPECT_NEAR(r.body()->GetMass(), 0.5f, 1e-5f);
  // A force acts on that mass: 1 N for one step on 0.5 kg is 0.04 m/s.
  world().setGravity({0, 0});
  r.addForce({1, 0});
  steps(1);
  EXPECT_NEAR(r.velocity().x, 0.04f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, MassTest,
    ::testing::Values(MassCase{"small_box",
                               [](SceneObject& o, eng::Engine&) {
                                 o.add<eng::BoxCollider>(Vec2{0.2f, 0.2f});
                               }},
                      MassCase{"large_egg", [](SceneObject& o, eng::Engine&) { o.add<eng::EggCollider>(); }},
                      MassCase{"box_and_child_circle_with_a_trigger",
                               [](SceneObject& o, eng::Engine& en) {
                                 o.add<eng::BoxCollider>();
                                 o.add<eng::CircleCollider>(3.0f).isTrigger = true;  // senses, weighs nothing
                                 en.create("child", &o).add<eng::CircleCollider>(0.5f);
                               }},
                      MassCase{"no_shape_at_all", [](SceneObject&, eng::Engine&) {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PhysicsTest, GameCodeMovesTeleportBodiesAndPhysicsMovesDoNot) {
  auto& holder = e.create("holder");
  e.activate(holder);
  auto& b = e.create("ball", &holder);
  b.setPosition({0, 10});
  b.add<RigidBody>();
  b.add<eng::CircleCollider>(0.5f);
  e.activate(b);
  seconds(0.5f);
  const Vec2 v = rb(b).velocity();
  ASSERT_LT(v.y, -4);
  // Moving the object itself, then its parent: the body follows, with its velocity.
  b.setPosition({5, 20});
  steps(1);
  EXPECT_NEAR(b.position().x, 5, 1e-4f);
  EXPECT_NEAR(b.position().y, 20 + (v.y - 9.81f * 0.02f) * 0.02f, 1e-3f);
  holder.setPosition({100, 0});
  steps(1);
  EXPECT_NEAR(b.position().x, 105, 1e-3f);
  // Physics' own write-back is no teleport: free fall carries on step by step.
  const float y0 = b.position().y, vy = rb(b).velocity().y;
  steps(10);
  float y = y0, w = vy;
  for (int i = 0; i < 10; ++i) {
    w -= 9.81f * 0.02f;
    y += w * 0.02f;
  }
  EXPECT_NEAR(b.position().y, y, 1e-3f);
}

// A body whose object game code places every frame (a remote racer's copy) towards a trigger.
struct PlacedCase {
  const char* what;
  float stride, turn;  // moved and turned by this much each frame
  bool solid;          // it has a solid collider too (meeting nothing), so Box2D carries it
  bool paced;          // its velocity is the placing's, or zero (a teleport)
};
class PlacedTest : public PhysicsTest, public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(PlacedTest, APlacedBodyReachesEachPlaceInItsStepAtThePaceOfThePlacing) {
  const PlacedCase& c = GetParam();
  struct Placer : eng::Component {
    float stride = 0, turn = 0;
    int placing = 0;     // frames left to place
    long placedAt = -1;  // the world's step when the object was first placed over the trigger
    void update() override {
      if (placing == 0) return;
      --placing;
      object().setPosition(object().position() + Vec2{stride, 0});
      object().setRotation(std::remainder(object().rotation() + turn, 360.0f));  // as sent, wrapped
      if (placedAt < 0 && std::abs(object().position().x - 12) < 0.95f)
        placedAt = engine().system<eng::PhysicsWorld>().steps();
    }
  };
  auto& yolk = e.create("yolk");
  yolk.setPosition({12, 0});
  yolk.add<eng::CircleCollider>(0.45f).isTrigger = true;
  e.activate(yolk);
  auto& b = e.create("copy");
  auto& body = b.add<RigidBody>();
  body.placed = true;
  body.linearDrag = 0.5f;  // neither drag nor gravity may keep it from its place
  b.add<eng::CircleCollider>(0.5f).isTrigger = true;
  if (c.solid) b.add<eng::CircleCollider>(0.1f).meets = 0;
  b.add<ContactLog>();
  auto& placer = b.add<Placer>();
  placer.stride = c.stride;
  placer.turn = c.turn;
  placer.placing = static_cast<int>(24 / c.stride);
  e.activate(b);
  steps(1);
  for (int i = 0; placer.placing > 0; ++i) {
    const Vec2 put = b.position();
    const float angle = b.rotation();
    steps(1);  // its step takes the body to `put`, then the object is placed further on
    ASSERT_EQ(b.position(), (put + Vec2{c.stride, 0})) << "nothing but the placing moves the object, " << i;
    const b2Body& own = *body.body();
    ASSERT_NEAR(own.GetPosition().x, put.x, 1e-4f) << i;
    ASSERT_NEAR(own.GetPosition().y, 0, 1e-4f) << i;
    ASSERT_NEAR(std::remainder(own.GetAngle() * 57.2957795f - angle, 360.0f), 0, 0.01f) << i;
    const Vec2 v = body.velocity();
    ASSERT_NEAR(v.x, c.paced ? c.stride / 0.02f : 0, 1e-2f) << i;
    ASSERT_NEAR(v.y, 0, 1e-2f) << i;
    ASSERT_NEAR(body.angularVelocity(), c.paced ? c.turn / 0.02f : 0, 0.5f) << i;
  }
  // A trigger-only body touches in the step it is placed for, as a teleported one; one carried
  // by Box2D in the step after.
  ASSERT_GE(placer.placedAt, 0);
  EXPECT_EQ(log(b).triggerEnters, 1);
  EXPECT_EQ(log(b).triggerStep, placer.placedAt + (c.solid && c.paced ? 2 : 1));
  // Not placed any more: it stands where it was put, and nothing pulls it away.
  const Vec2 last = b.position();
  steps(25);
  EXPECT_EQ(b.position(), last);
  EXPECT_NEAR(body.body()->GetPosition().y, 0, 1e-4f);
  EXPECT_EQ(body.velocity(), Vec2{});
}

INSTANTIATE_TEST_SUITE_P(Strides, PlacedTest,
                         ::testing::Values(PlacedCase{"put", 0.3f, 10, false, true},
                                           PlacedCase{"put_as_far_as_it_is_paced", 1.5f, -40, false, true},
                                           PlacedCase{"a_longer_move_is_a_teleport", 1.6f, 0, false, false},
                                           PlacedCase{"a_wider_turn_is_a_teleport", 0.3f, 50, false, false},
                                           PlacedCase{"solid_carried", 0.3f, 10, true, true},
                                           PlacedCase{"solid_carried_as_far_as_it_reaches", 1.5f, -40, true,
                                                      true},
                                           PlacedCase{"solid_teleported", 1.6f, 0, true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PhysicsTest, ALoneColliderFollowsItsObject) {
  auto& wall = e.create("wall");
  wall.add<eng::BoxCollider>(Vec2{1, 1});
  e.activate(wall);
  wall.setPosition({10, 0});
  steps(1);
  auto hit = world().raycast({0, 0}, {1, 0}, 50);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.x, 9.5f, 0.02f);
}
