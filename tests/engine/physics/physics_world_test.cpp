// Contact hooks: when they fire, what they carry, and what happens when a side goes away.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace physicstest;
using eng::Collision;
using eng::SceneObject;

TEST_F(PhysicsTest, ADroppedBoxLandsWithOneEnterThenStaysEveryStep) {
  auto& ground = floor({0, 0});
  auto& box = body<eng::BoxCollider>(Vec2{0, 4});
  seconds(2);
  ASSERT_EQ(log(box).enters, 1);
  EXPECT_EQ(log(ground).enters, 1);
  // A stay after every step from the one after the enter on, on both sides; no exit.
  const long since = world().steps() - log(box).enterStep;
  EXPECT_EQ(log(box).stays, since);
  EXPECT_EQ(log(ground).stays, since);
  EXPECT_EQ(log(box).exits, 0);
  EXPECT_EQ(log(box).firstEnter.other, &ground);
  EXPECT_EQ(log(box).firstEnter.otherCollider, ground.get<eng::Collider>());
  EXPECT_EQ(log(box).firstEnter.collider, box.get<eng::Collider>());
  EXPECT_EQ(log(box).lastStay.other, &ground);
  EXPECT_NEAR(box.position().y, 1.0f, 0.03f);  // resting on the floor's top at 0.5
}

// The egg's landing damage reads n · r/|r|: ≈ +1 head-on, ≈ 0 grazing, on both sides of the touch.
struct ApproachCase {
  const char* what;
  Vec2 start;
  Vec2 velocity;
  float gravityScale;
  float headOn;  // expected n · r/|r|
  float tolerance;
  float minSpeed;  // |r| at least: the velocity before the solver stopped the body
};

class ApproachTest : public PhysicsTest, public ::testing::WithParamInterface<ApproachCase> {};

TEST_P(ApproachTest, TheLandingNormalConventionHoldsForBothSides) {
  const ApproachCase& k = GetParam();
  auto& ground = floor({0, 0});
  auto& egg = body<eng::EggCollider>(k.start);
  rb(egg).gravityScale = k.gravityScale;
  rb(egg).setVelocity(k.velocity);
  seconds(2);
  ASSERT_GE(log(egg).enters, 1);  // an egg may bounce and land again; the first landing counts
  const Collision& mine = log(egg).firstEnter;
  const Collision& theirs = log(ground).firstEnter;
  EXPECT_NEAR(headOn(mine), k.headOn, k.tolerance);
  EXPECT_NEAR(headOn(theirs), k.headOn, k.tolerance);
  EXPECT_GE(mine.relativeVelocity.length(), k.minSpeed);
  EXPECT_GE(mine.velocity.length(), k.minSpeed) << "the egg's own speed, also before the solver";
  EXPECT_EQ(theirs.velocity, Vec2{}) << "the ground does not move";
  EXPECT_GT(mine.normal.y, 0.99f);  // out of the ground, towards the egg
  EXPECT_EQ(theirs.normal, -mine.normal);
  EXPECT_EQ(theirs.relativeVelocity, -mine.relativeVelocity);
  EXPECT_GE(mine.pointCount, 1);
  EXPECT_NEAR(mine.point.y, 0.5f, 0.05f);  // on the floor's top
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ApproachTest,
    ::testing::Values(ApproachCase{"dropped", {0, 5}, {0, 0}, 1, 1.0f, 0.02f, 8.0f},
                      ApproachCase{"thrown down at 45 degrees", {3, 3}, {-6, -6}, 0, 0.7071f, 0.03f, 8.0f},
                      // Starts just above the floor, sliding: the touch begins almost tangentially.
                      ApproachCase{"sliding", {-10, 1.17f}, {8, -0.2f}, 0, 0.0f, 0.05f, 7.0f}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(PhysicsTest, RollingOntoTheNextFloorPieceIsAGrazingContact) {
  // Floor pieces laid end to end, as the course is built: moving onto the next is no landing.
  floor({-10, 0}, 0, {20, 1}, "Floor");
  auto& next = floor({10, 0}, 0, {20, 1}, "Next");
  auto& b = ball({-3, 1.0f});
  rb(b).setVelocity({8, 0});
  seconds(1.5f);
  ASSERT_GT(b.position().x, 3);
  ASSERT_EQ(log(next).enters, 1);
  EXPECT_NEAR(headOn(log(next).firstEnter), 0, 0.1f);
}

TEST_F(PhysicsTest, TriggersReportEnterAndExitOnceToBothSidesAndDoNotCollide) {
  auto& pickup = e.create("yolk");
  pickup.setTag("YolkPickup");
  pickup.setPosition({0, 2});
  pickup.add<eng::CircleCollider>(0.5f).isTrigger = true;
  pickup.add<ContactLog>();
  e.activate(pickup);
  auto& b = ball({0, 5});
  seconds(1.5f);
  for (SceneObject* o : {&b, &pickup}) {
    EXPECT_EQ(log(*o).triggerEnters, 1);
    EXPECT_EQ(log(*o).triggerExits, 1);
    EXPECT_EQ(log(*o).enters + log(*o).stays + log(*o).exits, 0);
  }
  EXPECT_LT(b.position().y, 0);  // fell straight through
}

// A ball resting on a floor; one side leaves the simulation without being destroyed.
struct LeaveCase {
  const char* what;
  std::function<void(SceneObject& ball, SceneObject& ground, bool on)> set;
  bool ballFalls;  // the ball drops through where the floor was
  int floorExits;  // the floor's own log hears nothing while its object is inactive
};

class LeaveTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, LeavingEndsTheTouchWithAnExitAndComingBackBeginsAnother) {
  const LeaveCase& k = GetParam();
  auto& ground = floor({0, 0});
  auto& b = ball({0, 1.1f});
  seconds(0.5f);
  ASSERT_EQ(log(b).enters, 1);
  k.set(b, ground, false);
  steps(1);
  EXPECT_EQ(log(b).exits, 1);
  EXPECT_EQ(log(ground).exits, k.floorExits);
  EXPECT_EQ(world().touchCount(), 0);
  const int staysBefore = log(b).stays + log(ground).stays;
  steps(10);
  EXPECT_EQ(log(b).stays + log(ground).stays, staysBefore);
  if (k.ballFalls) {
    EXPECT_LT(b.position().y, 0.9f);
  } else {
    EXPECT_NEAR(b.position().y, 1.0f, 0.03f);
  }
  if (!k.ballFalls) {
    k.set(b, ground, true);
    steps(2);
    EXPECT_EQ(log(b).enters, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LeaveTest,
    ::testing::Values(
        LeaveCase{"floor_collider_disabled",
                  [](SceneObject&, SceneObject& g, bool on) { g.get<eng::Collider>()->setEnabled(on); }, true,
                  1},
        LeaveCase{"floor_object_inactive", [](SceneObject&, SceneObject& g, bool on) { g.setActive(on); },
                  true, 0},
        LeaveCase{"ball_not_simulated",
                  [](SceneObject& b, SceneObject&, bool on) { b.get<eng::RigidBody>()->setSimulated(on); },
                  false, 1},
        LeaveCase{"ball_body_disabled",
                  [](SceneObject& b, SceneObject&, bool on) { b.get<eng::RigidBody>()->setEnabled(on); },
                  false, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// Destroying one side of a touch: hooks never see it again and nothing dangles (run under ASan).
struct DestroyCase {
  const char* what;
  bool killBall;     // else the floor
  bool fromHook;     // from the ball's collisionEnter, else between frames while resting
  bool bodyOnChild;  // the ball's collider sits on a child of its body's object
};

class DestroyTest : public PhysicsTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyTest, DestroyingASideMidContactIsSafe) {
  struct KillOnEnter : eng::Component {
    eng::ObjRef victim;
    void collisionEnter(const Collision&) override {
      if (auto* v = victim.get()) engine().destroy(*v);
    }
  };
  const DestroyCase& k = GetParam();
  auto& ground = floor({0, 0});
  auto& b = e.create("ball");
  b.setPosition({0, 1.5f});
  b.add<eng::RigidBody>();
  b.add<ContactLog>();
  SceneObject& shapeHolder = k.bodyOnChild ? e.create("shell", &b) : b;
  shapeHolder.add<eng::CircleCollider>(0.5f);
  e.activate(b);
  SceneObject& victim = k.killBall ? b : ground;
  SceneObject& survivor = k.killBall ? ground : b;
  const eng::ObjRef gone = victim.ref();
  if (k.fromHook) b.add<KillOnEnter>().victim = gone;
  seconds(0.5f);
  ASSERT_EQ(log(survivor).enters, 1);
  if (!k.fromHook) {
    e.destroy(victim);
    steps(1);
  }
  EXPECT_FALSE(gone);  // freed at the end of the frame
  EXPECT_EQ(world().touchCount(), 0);
  const int hooks = log(survivor).stays + log(survivor).exits;
  seconds(1);
  EXPECT_EQ(log(survivor).stays + log(survivor).exits, hooks);
  if (!k.killBall) {
    EXPECT_LT(b.position().y, -1);  // the floor is gone, the ball falls on
  }
  EXPECT_EQ(world().bodyCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Physics, DestroyTest,
                         ::testing::Values(DestroyCase{"floor_from_hook", false, true, false},
                                           DestroyCase{"ball_from_its_own_hook", true, true, false},
                                           DestroyCase{"resting_ball", true, false, false},
                                           DestroyCase{"resting_compound_ball", true, false, true},
                                           DestroyCase{"floor_under_compound_ball", false, false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PhysicsTest, AColliderOnAChildJoinsItsParentsBodyAndBothObjectsHearTheContact) {
  auto& ground = floor({0, 0});
  auto& egg = e.create("egg");
  egg.setPosition({0, 3});
  auto& body = egg.add<eng::RigidBody>();
  egg.add<ContactLog>();
  auto& shell = e.create("shell", &egg);
  shell.setLocalPosition({0, -0.5f});
  auto& shape = shell.add<eng::CircleCollider>(0.5f);
  shell.add<ContactLog>();
  e.activate(egg);
  EXPECT_EQ(shape.attachedBody(), &body);
  EXPECT_EQ(world().bodyCount(), 2);  // the egg's and the floor's own
  seconds(1.5f);
  EXPECT_EQ(log(egg).enters, 1);
  EXPECT_EQ(log(shell).enters, 1);
  EXPECT_EQ(log(egg).firstEnter.collider, &shape);
  EXPECT_EQ(log(egg).firstEnter.other, &ground);
  // The child rides along: the body's origin is the parent's, the shape sits half a unit below it.
  EXPECT_NEAR(egg.position().y, 1.5f, 0.03f);
  EXPECT_NEAR(shell.position().y, 1.0f, 0.03f);
}

TEST_F(PhysicsTest, ABodyAddedAfterItsColliderTakesItOver) {
  auto& o = e.create("late");
  o.setPosition({0, 5});
  auto& c = o.add<eng::BoxCollider>();
  e.activate(o);
  EXPECT_EQ(c.attachedBody(), nullptr);  // a static body of its own for now
  auto& b = o.add<eng::RigidBody>();
  EXPECT_EQ(c.attachedBody(), &b);
  EXPECT_EQ(world().bodyCount(), 1);
  seconds(0.5f);
  EXPECT_LT(o.position().y, 4);
}

TEST_F(PhysicsTest, ALateBodyTakesOverTheCollidersBelowItButNotThoseOfANestedBody) {
  auto& cart = e.create("cart");
  cart.setPosition({0, 5});
  auto& own = cart.add<eng::BoxCollider>();
  auto& wheel = e.create("wheel", &cart);
  wheel.setLocalPosition({0.5f, -0.5f});
  auto& wheelShape = wheel.add<eng::CircleCollider>(0.3f);
  auto& trailer = e.create("trailer", &cart);
  trailer.setLocalPosition({-2, 0});
  auto& trailerBody = trailer.add<eng::RigidBody>();
  auto& trailerShape = trailer.add<eng::BoxCollider>();
  e.activate(cart);
  EXPECT_EQ(own.attachedBody(), nullptr);
  EXPECT_EQ(wheelShape.attachedBody(), nullptr);
  EXPECT_EQ(trailerShape.attachedBody(), &trailerBody);

  auto& cartBody = cart.add<eng::RigidBody>();
  EXPECT_EQ(own.attachedBody(), &cartBody);
  EXPECT_EQ(wheelShape.attachedBody(), &cartBody);
  EXPECT_EQ(trailerShape.attachedBody(), &trailerBody);
  EXPECT_EQ(world().bodyCount(), 2);

  e.destroy(trailer);
  seconds(0.5f);
  EXPECT_EQ(world().bodyCount(), 1);
  EXPECT_TRUE(own.inWorld());
  EXPECT_TRUE(wheelShape.inWorld());
  EXPECT_LT(cart.position().y, 4);
}

TEST_F(PhysicsTest, BodiesDestroyedInBatchesLeaveTheOthersSimulating) {
  floor({0, 0});
  std::vector<eng::SceneObject*> balls;
  for (int i = 0; i < 8; ++i) balls.push_back(&ball({static_cast<float>(i) * 2 - 8, 3}));
  // Two batches, a step between them, so the second removes from lists already compacted.
  for (int i : {0, 2, 4}) e.destroy(*balls[static_cast<size_t>(i)]);
  steps(1);
  for (int i : {1, 5}) e.destroy(*balls[static_cast<size_t>(i)]);
  seconds(1.5f);
  EXPECT_EQ(world().bodyCount(), 3 + 1);
  for (int i : {3, 6, 7}) {
    eng::SceneObject& b = *balls[static_cast<size_t>(i)];
    EXPECT_NEAR(b.position().y, 1.0f, 0.05f) << "ball " << i << " rests on the floor";
    EXPECT_EQ(log(b).enters, 1) << "ball " << i;
  }
}

TEST_F(PhysicsTest, PausedTimeStepsNothingAndFiresNoHooks) {
  floor({0, 0});
  auto& resting = ball({0, 1.0f});
  auto& falling = ball({5, 10});
  seconds(0.5f);
  e.time.timeScale = 0;
  const long stepsBefore = world().steps();
  const Vec2 at = falling.position(), v = rb(falling).velocity();
  const int stays = log(resting).stays;
  seconds(1);
  EXPECT_EQ(world().steps(), stepsBefore);
  EXPECT_EQ(falling.position(), at);
  EXPECT_EQ(rb(falling).velocity(), v);
  EXPECT_EQ(log(resting).stays, stays);
  e.time.timeScale = 1;
  seconds(0.1f);
  EXPECT_LT(falling.position().y, at.y);
}

// A ball dropped through a sensing ring and onto a floor, each side on its own layers: two
// colliders meet only when each one's `meets` takes a layer of the other.
struct LayerCase {
  const char* what;
  std::uint16_t ballLayer, ballMeets, ringLayer, ringMeets, floorLayer, floorMeets;
  bool sensed;  // the ring and the ball hear a trigger enter
  bool lands;   // the ball rests on the floor instead of falling through
};

class LayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, CollidersMeetOnlyWhereBothSidesTakeTheOthersLayer) {
  const LayerCase& k = GetParam();
  auto& ground = e.create("ground");
  ground.setPosition({0, 0});
  auto& box = ground.add<eng::BoxCollider>(Vec2{40, 1});
  box.layer = k.floorLayer;
  box.meets = k.floorMeets;
  e.activate(ground);
  auto& ring = e.create("ring");
  ring.setPosition({0, 3});
  auto& sensor = ring.add<eng::CircleCollider>(0.5f);
  sensor.isTrigger = true;
  sensor.layer = k.ringLayer;
  sensor.meets = k.ringMeets;
  ring.add<ContactLog>();
  e.activate(ring);
  auto& b = e.create("ball");
  b.setPosition({0, 6});
  b.add<eng::RigidBody>();
  auto& shape = b.add<eng::CircleCollider>(0.5f);
  shape.layer = k.ballLayer;
  shape.meets = k.ballMeets;
  b.add<ContactLog>();
  e.activate(b);
  seconds(2);
  EXPECT_EQ(log(ring).triggerEnters, k.sensed ? 1 : 0);
  EXPECT_EQ(log(b).triggerEnters, k.sensed ? 1 : 0);
  if (k.lands)
    EXPECT_NEAR(b.position().y, 1.0f, 0.03f);
  else
    EXPECT_LT(b.position().y, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LayerTest,
    ::testing::Values(LayerCase{"defaults", 1, 0xFFFF, 1, 0xFFFF, 1, 0xFFFF, true, true},
                      // A racer's touch area as the race builds it: it senses pickups and nothing else.
                      LayerCase{"senses_only_pickups", 4, 2, 2, 0xFFFF, 1, 0xFFFF, true, false},
                      LayerCase{"not_on_a_layer_the_ring_meets", 4, 0xFFFF, 2, 2, 1, 0xFFFF, false, true},
                      LayerCase{"both_on_one_layer_that_neither_meets", 4, 3, 4, 2, 1, 0xFFFF, false, true}),
    [](const auto& info) { return std::string(info.param.what); });
