// Placed bodies with triggers only (a remote racer's copy): the world tests their shapes itself.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "physics_fixture.h"

using namespace physicstest;
using eng::SceneObject;

namespace {

using Heard = std::vector<std::pair<long, bool>>;  // (step, enter) of each trigger hook

struct Ear : eng::Component {
  Heard* out = nullptr;
  long step() { return engine().system<eng::PhysicsWorld>().steps(); }
  void triggerEnter(eng::Collider&) override { out->push_back({step(), true}); }
  void triggerExit(eng::Collider&) override { out->push_back({step(), false}); }
  void collisionEnter(const eng::Collision&) override { ADD_FAILURE() << "a trigger collided"; }
};

enum class Target { Yolk, Floor, Body, Placed, NotMet, NotMeeting };
enum class Act {
  None,
  DisableTarget,
  RefreshTarget,
  CopyNotSimulated,
  DestroyTarget,
  DestroyCopy,
  CopyTurnsSolid
};

// When a hook comes: E is the first step whose pose overlaps the target, L the first one after it
// that does not, A the step after the act (done once the copy is past the target's middle),
// M the step after L.
struct Hook {
  char at;
  bool enter;
};

struct SensedCase {
  const char* what;
  Target target;
  Act act;
  std::vector<Hook> hooks;  // both sides hear these
};

class SensedTest : public PhysicsTest, public ::testing::WithParamInterface<SensedCase> {};

constexpr std::uint16_t kCopyLayer = 4, kOtherLayer = 8;

TEST_P(SensedTest, APlacedTriggerTouchesWhatItsPlaceOverlapsInTheStepItIsPlacedFor) {
  const SensedCase& k = GetParam();
  Heard copyHeard, targetHeard;
  auto& target = e.create("target");
  target.setPosition({12, 0});
  float reach = 0.95f;  // centre distance below which the two shapes overlap
  if (k.target == Target::Floor) {
    target.add<eng::BoxCollider>(Vec2{1, 1});
    reach = 1.01f;  // Box2D's polygons have a skin of 0.01
  } else {
    if (k.target == Target::Body || k.target == Target::Placed) {
      auto& body = target.add<eng::RigidBody>();
      body.gravityScale = 0;
      body.placed = k.target == Target::Placed;
    }
    auto& c = target.add<eng::CircleCollider>(0.45f);
    c.isTrigger = true;
    if (k.target == Target::NotMet) c.layer = kOtherLayer;
    if (k.target == Target::NotMeeting) c.meets = 0xFFFF & ~kCopyLayer;
  }
  target.add<Ear>().out = &targetHeard;
  e.activate(target);
  auto& copy = e.create("copy");
  copy.add<eng::RigidBody>().placed = true;
  auto& touch = copy.add<eng::CircleCollider>(0.5f);
  touch.isTrigger = true;
  touch.layer = kCopyLayer;
  touch.meets = 0xFFFF & ~kOtherLayer;
  copy.add<Ear>().out = &copyHeard;
  e.activate(copy);
  const eng::ObjRef copyRef = copy.ref();

  long E = -1, L = -1, A = -1;
  for (int i = 0; i < 96; ++i) {
    const float x = 0.13f + 0.25f * static_cast<float>(i);  // never within 0.1 of touching
    if (SceneObject* c = copyRef.get()) c->setPosition({x, 0});
    steps(1);
    const long s = world().steps();
    const bool over = std::abs(x - 12) < reach;
    if (over && E < 0) E = s;
    if (!over && E >= 0 && L < 0) L = s;
    if (A >= 0 || x < 12) continue;
    A = s + 1;
    switch (k.act) {
      case Act::None:
        break;
      case Act::DisableTarget:
        target.get<eng::Collider>()->setEnabled(false);
        break;
      case Act::RefreshTarget:
        target.get<eng::Collider>()->refresh();
        break;
      case Act::CopyNotSimulated:
        copy.get<eng::RigidBody>()->setSimulated(false);
        break;
      case Act::DestroyTarget:
        e.destroy(target);
        break;
      case Act::DestroyCopy:
        e.destroy(copy);
        break;
      case Act::CopyTurnsSolid: {
        auto& solid = copy.add<eng::CircleCollider>(0.1f);  // built at once
        solid.meets = 0;                                    // meets nothing
        solid.refresh();
        break;
      }
    }
  }
  ASSERT_GT(E, 0);
  ASSERT_GT(L, E);
  Heard want;
  for (const Hook& h : k.hooks)
    want.push_back({h.at == 'E' ? E : h.at == 'L' ? L : h.at == 'A' ? A : L + 1, h.enter});
  EXPECT_EQ(copyHeard, want);
  EXPECT_EQ(targetHeard, want);
  EXPECT_EQ(world().touchCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, SensedTest,
    ::testing::Values(
        SensedCase{"a_static_trigger", Target::Yolk, Act::None, {{'E', true}, {'L', false}}},
        SensedCase{"a_static_solid_collider", Target::Floor, Act::None, {{'E', true}, {'L', false}}},
        SensedCase{"a_trigger_on_a_simulated_body", Target::Body, Act::None, {{'E', true}, {'L', false}}},
        SensedCase{"another_placed_trigger", Target::Placed, Act::None, {{'E', true}, {'L', false}}},
        SensedCase{"a_layer_it_does_not_meet", Target::NotMet, Act::None, {}},
        SensedCase{"a_layer_that_does_not_meet_it", Target::NotMeeting, Act::None, {}},
        SensedCase{"the_target_disabled", Target::Yolk, Act::DisableTarget, {{'E', true}, {'A', false}}},
        SensedCase{
            "the_placed_target_disabled", Target::Placed, Act::DisableTarget, {{'E', true}, {'A', false}}},
        SensedCase{
            "the_copy_not_simulated", Target::Yolk, Act::CopyNotSimulated, {{'E', true}, {'A', false}}},
        SensedCase{"the_target_refreshed",
                   Target::Yolk,
                   Act::RefreshTarget,
                   {{'E', true}, {'A', false}, {'A', true}, {'L', false}}},
        SensedCase{"the_target_destroyed", Target::Yolk, Act::DestroyTarget, {{'E', true}}},
        SensedCase{"the_copy_destroyed", Target::Yolk, Act::DestroyCopy, {{'E', true}}},
        // Carried by Box2D from then on: its touch ends a step after the place that ends it.
        SensedCase{"the_copy_given_a_solid_collider",
                   Target::Yolk,
                   Act::CopyTurnsSolid,
                   {{'E', true}, {'A', false}, {'A', true}, {'M', false}}}),
    [](const auto& info) { return std::string(info.param.what); });

// A copy standing still: what comes, goes or moves over it is noticed as soon as it does.
TEST_F(PhysicsTest, AStillPlacedTriggerHearsWhatComesGoesAndMovesOverIt) {
  Heard heard;
  auto& copy = e.create("copy");
  copy.add<eng::RigidBody>().placed = true;
  copy.add<eng::CircleCollider>(0.5f).isTrigger = true;
  copy.add<Ear>().out = &heard;
  e.activate(copy);
  steps(2);
  // The hooks (true: an enter) the copy hears in the step after `act`, all in that step.
  auto after = [&](auto act) {
    heard.clear();
    act();
    steps(1);
    std::vector<bool> enters;
    for (const auto& [step, enter] : heard) {
      EXPECT_EQ(step, world().steps());
      enters.push_back(enter);
    }
    return enters;
  };
  using Hooks = std::vector<bool>;
  auto& yolk = e.create("yolk");
  yolk.setPosition({5, 0});
  yolk.add<eng::CircleCollider>(0.45f).isTrigger = true;
  EXPECT_EQ(after([&] { e.activate(yolk); }), Hooks{});
  EXPECT_EQ(after([&] { yolk.setPosition({0.5f, 0.5f}); }), Hooks{true});
  EXPECT_EQ(after([&] { yolk.setPosition({5, 0}); }), Hooks{false});
  EXPECT_EQ(after([&] { yolk.setPosition({0, 0}); }), Hooks{true});
  EXPECT_EQ(after([&] { yolk.get<eng::Collider>()->setEnabled(false); }), Hooks{false});
  EXPECT_EQ(after([&] { yolk.get<eng::Collider>()->setEnabled(true); }), Hooks{true});
  EXPECT_EQ(after([&] { e.destroy(yolk); }), Hooks{});
  auto& post = e.create("post");
  post.setPosition({10, 0});
  post.add<eng::RigidBody>().type = eng::RigidBody::Type::Static;
  post.add<eng::BoxCollider>(Vec2{0.2f, 0.2f});
  EXPECT_EQ(after([&] { e.activate(post); }), Hooks{});
  EXPECT_EQ(after([&] { post.setPosition({0, 0.5f}); }), Hooks{true});
  EXPECT_EQ(after([&] { post.get<eng::RigidBody>()->type = eng::RigidBody::Type::Kinematic; }),
            (Hooks{false, true}));
  EXPECT_EQ(after([&] { post.setPosition({10, 0}); }), Hooks{false});
  // Made over it, put to sleep and destroyed where it stands.
  auto& drop = e.create("drop");
  drop.setPosition({0.3f, 0});
  drop.add<eng::CircleCollider>(0.3f).isTrigger = true;
  EXPECT_EQ(after([&] { e.activate(drop); }), Hooks{true});
  EXPECT_EQ(after([&] { e.destroy(drop); }), Hooks{});
  auto& rock = e.create("rock");
  rock.setPosition({0, 0.5f});
  rock.add<eng::RigidBody>().type = eng::RigidBody::Type::Static;
  rock.add<eng::BoxCollider>(Vec2{0.2f, 0.2f});
  EXPECT_EQ(after([&] { e.activate(rock); }), Hooks{true});
  EXPECT_EQ(after([&] { rock.get<eng::RigidBody>()->setSimulated(false); }), Hooks{false});
  EXPECT_EQ(after([] {}), Hooks{});
  EXPECT_EQ(after([&] { rock.get<eng::RigidBody>()->setSimulated(true); }), Hooks{true});
  EXPECT_EQ(after([&] { e.destroy(rock); }), Hooks{});
  EXPECT_EQ(after([] {}), Hooks{});
  // A ball falling through it, moved by the steps alone.
  heard.clear();
  ball({0, 3}, 0.2f);
  seconds(1.5f);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(heard[0].second);
  EXPECT_FALSE(heard[1].second);
  EXPECT_EQ(world().touchCount(), 0);
}

// While it is sensed its pose is kept by the world; Box2D must have it when the body goes back.
TEST_F(PhysicsTest, ACopyGivenASolidColliderIsCarriedOnFromWhereItWasLastPut) {
  auto& copy = e.create("copy");
  auto& body = copy.add<eng::RigidBody>();
  body.placed = true;
  copy.add<eng::CircleCollider>(0.5f).isTrigger = true;
  e.activate(copy);
  for (int i = 1; i <= 10; ++i) {
    copy.setPosition({0.1f * static_cast<float>(i), 0});
    steps(1);
  }
  copy.add<eng::CircleCollider>(0.1f).meets = 0;
  copy.setPosition({1.1f, 0});
  steps(1);
  // One stride at the placing's pace, not a glide from where it began nor a teleport.
  EXPECT_NEAR(body.velocity().x, 0.1f / 0.02f, 0.05f);
  EXPECT_NEAR(body.body()->GetPosition().x, 1.1f, 1e-4f);
}

TEST_F(PhysicsTest, QueriesForTriggersSeeAPlacedTriggerWhileItIsSimulated) {
  auto& copy = e.create("copy");
  copy.setPosition({5, 0});
  auto& body = copy.add<eng::RigidBody>();
  body.placed = true;
  auto& touch = copy.add<eng::CircleCollider>(0.5f);
  touch.isTrigger = true;
  e.activate(copy);
  steps(1);
  copy.setPosition({6, 0});
  steps(1);
  EXPECT_FALSE(world().raycast({0, 0}, {1, 0}, 20));
  const auto hit = world().raycast({0, 0}, {1, 0}, 20, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &touch);
  EXPECT_NEAR(hit->point.x, 5.5f, 1e-4f);
  EXPECT_NEAR(hit->distance, 5.5f, 1e-4f);
  EXPECT_NEAR(hit->normal.x, -1, 1e-4f);
  EXPECT_FALSE(world().raycast({0, 0}, {1, 0}, 5, true));
  EXPECT_EQ(world().overlapPoint({6.3f, 0}), nullptr);
  EXPECT_EQ(world().overlapPoint({6.3f, 0}, true), &touch);
  EXPECT_EQ(world().overlapPoint({5.3f, 0}, true), nullptr);  // where it was
  // A solid collider nearer on the ray is the hit; one behind the trigger is not.
  auto& wall = floor({4, 0}, 0, {1, 4});
  EXPECT_EQ(world().raycast({0, 0}, {1, 0}, 20, true)->collider, wall.get<eng::Collider>());
  wall.setPosition({8, 0});
  steps(1);
  EXPECT_EQ(world().raycast({0, 0}, {1, 0}, 20, true)->collider, &touch);
  body.setSimulated(false);
  steps(1);
  EXPECT_EQ(world().raycast({0, 0}, {1, 0}, 20, true)->collider, wall.get<eng::Collider>());
  EXPECT_EQ(world().overlapPoint({6.3f, 0}, true), nullptr);
}

}  // namespace
