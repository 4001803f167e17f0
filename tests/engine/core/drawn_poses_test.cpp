// Objects moved in physics steps are drawn between their last two step poses, so they move evenly
// on screens faster than the step; logic never sees those poses, and teleports never glide.
#include "engine/core/drawn_poses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"

namespace {

// Moves its object in physics steps only, the way a body moves.
struct StepMover : eng::Component {
  eng::Vec2 velocity{5, 0};  // units per second
  float spin = 0;            // degrees per second
  void fixedUpdate() override {
    const float dt = engine().time.fixedDeltaTime;
    object().translate(velocity * dt);
    if (spin != 0) object().setRotation(object().rotation() + spin * dt);
  }
};

struct DrawnPosesTest : ::testing::Test {
  eng::Engine e;
  eng::SceneObject* obj = nullptr;
  StepMover* mover = nullptr;

  void SetUp() override {
    e.drawnPoses().setEnabled(true);  // as an open renderer does
    obj = &e.create("Mover");
    mover = &obj->add<StepMover>();
    e.activate(*obj);
    e.drawnPoses().add(*obj);
  }
  /// Where the object is drawn now, and its angle.
  eng::Vec2 drawn(const eng::SceneObject& o) {
    const eng::DrawnPoses::Shown shown(e.drawnPoses(), e.stepFraction());
    return o.position();
  }
  float drawnAngle(const eng::SceneObject& o) {
    const eng::DrawnPoses::Shown shown(e.drawnPoses(), e.stepFraction());
    return o.rotation();
  }
};

TEST_F(DrawnPosesTest, AStepMovedObjectIsDrawnMovingEvenlyAtAnyFrameRate) {
  struct Case {
    const char* what;
    float dt;
  };
  // 144 Hz: a step every 2.88 frames; 60 Hz: five steps in six frames; 30 Hz: one or two a frame.
  const Case cases[] = {
      {"144 Hz", 1.0f / 144}, {"60 Hz", 1.0f / 60}, {"30 Hz", 1.0f / 30}, {"45 Hz", 1.0f / 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    obj->setPosition({0, 0});
    for (int i = 0; i < 10; ++i) e.step(c.dt);  // a teleport stands until the next step: past that
    std::vector<float> drawnSteps;
    int stillLogicFrames = 0;
    float lastDrawn = drawn(*obj).x, lastLogic = obj->position().x;
    for (int i = 0; i < 120; ++i) {
      e.step(c.dt);
      const float d = drawn(*obj).x, l = obj->position().x;
      drawnSteps.push_back(d - lastDrawn);
      if (l == lastLogic) ++stillLogicFrames;
      EXPECT_LE(d, l) << "drawing trails the logic";
      EXPECT_GE(d, l - 5 * e.time.fixedDeltaTime - 1e-4f) << "by at most one step";
      lastDrawn = d;
      lastLogic = l;
    }
    const auto [lo, hi] = std::minmax_element(drawnSteps.begin(), drawnSteps.end());
    EXPECT_NEAR(*lo, 5 * c.dt, 1e-3f);
    EXPECT_NEAR(*hi, 5 * c.dt, 1e-3f);
    if (c.dt < e.time.fixedDeltaTime) {
      EXPECT_GT(stillLogicFrames, 0) << "the case shows frames without a step";
    }
  }
}

TEST_F(DrawnPosesTest, DrawingLeavesTheLogicPoseExactlyAsItWas) {
  auto& child = e.create("Child", obj);
  child.setLocalPosition({0.3f, 0.7f});
  child.setLocalRotation(33);
  e.activate(child);
  mover->spin = 90;
  for (int i = 0; i < 7; ++i) e.step(1.0f / 144);
  auto& follower = e.create("Follower");
  follower.setPosition(obj->position() + eng::Vec2{0.1f, 0.2f});
  follower.setRotation(12);
  e.activate(follower);
  e.drawnPoses().drawWith(follower, *obj);
  const eng::Vec2 pos = obj->position(), childPos = child.position(), local = obj->localPosition();
  const eng::Vec2 followerPos = follower.position();
  const float rot = obj->rotation(), childRot = child.rotation();
  const unsigned version = obj->transformVersion();
  {
    const eng::DrawnPoses::Shown shown(e.drawnPoses(), e.stepFraction());
    ASSERT_NE(obj->position(), pos) << "drawn between steps";
    ASSERT_NE(child.position(), childPos) << "a child is drawn with its parent";
    ASSERT_NE(follower.position(), followerPos) << "and the follower with its leader";
  }
  EXPECT_EQ(follower.position(), followerPos);
  EXPECT_EQ(follower.rotation(), 12);
  EXPECT_EQ(obj->position(), pos);
  EXPECT_EQ(obj->localPosition(), local);
  EXPECT_EQ(obj->rotation(), rot);
  EXPECT_EQ(child.position(), childPos);
  EXPECT_EQ(child.rotation(), childRot);
  EXPECT_EQ(obj->transformVersion(), version) << "a drawn pose is no transform write";
}

TEST_F(DrawnPosesTest, AnAngleTurnsTheShortWayRound) {
  struct Turn : eng::Component {
    void fixedUpdate() override { object().setRotation(10); }
  };
  mover->velocity = {};
  obj->setRotation(350);
  obj->add<Turn>();
  e.step(0.02f);  // one step: from 350 to 10
  e.step(0.01f);  // half way into the next one
  EXPECT_NEAR(std::remainder(drawnAngle(*obj), 360.0f), 0, 1e-3f) << "across 0, not back through 180";
}

TEST_F(DrawnPosesTest, ATeleportIsDrawnAtOnceAndNeverGlides) {
  struct Case {
    const char* what;
    float frameDt;
    bool inStep;  // moved by a fixedUpdate() that calls snap(), else between steps
  };
  const Case cases[] = {
      {"between steps, 144 Hz", 1.0f / 144, false},
      {"between steps, 30 Hz", 1.0f / 30, false},
      {"inside a step, 144 Hz", 1.0f / 144, true},
      {"inside a step, 30 Hz", 1.0f / 30, true},
  };
  struct Jumper : eng::Component {
    bool armed = false;
    void fixedUpdate() override {
      if (!armed) return;
      armed = false;
      object().setPosition({100, 50});
      engine().drawnPoses().snap(object());
    }
  };
  auto& jumper = obj->add<Jumper>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    obj->setPosition({0, 0});
    for (int i = 0; i < 10; ++i) e.step(c.frameDt);
    if (c.inStep) {
      jumper.armed = true;
      while (jumper.armed) e.step(c.frameDt);
    } else {
      obj->setPosition({100, 50});
    }
    // From here on every drawn pose is at or beyond the new place, never between the old one and it.
    float last = 100;
    for (int i = 0; i < 10; ++i) {
      const eng::Vec2 d = drawn(*obj);
      EXPECT_GE(d.x, 100 - 1e-4f) << "frame " << i;
      EXPECT_FLOAT_EQ(d.y, 50);
      EXPECT_LE(d.x - last, 5 * c.frameDt + 1e-3f) << "no jump after the teleport, frame " << i;
      last = d.x;
      e.step(c.frameDt);
    }
  }
}

TEST_F(DrawnPosesTest, AnObjectAddedLateStartsWhereItIs) {
  for (int i = 0; i < 10; ++i) e.step(1.0f / 144);
  auto& late = e.create("Late");
  late.setPosition({-40, 3});
  late.add<StepMover>();
  e.activate(late);
  e.drawnPoses().add(late);
  EXPECT_EQ(drawn(late), eng::Vec2(-40, 3)) << "not from the origin";
  for (int i = 0; i < 5; ++i) {
    e.step(1.0f / 144);
    EXPECT_GE(drawn(late).x, -40);
    EXPECT_LE(drawn(late).x, -40 + 5 * 0.02f * 3);
  }
}

TEST_F(DrawnPosesTest, AFollowerIsDrawnWithItsLeaderForTheFrameItAsked) {
  struct Follow : eng::Component {
    eng::ObjRef leader;
    void update() override {
      if (auto* l = leader.get()) {
        object().setPosition(l->position() + eng::Vec2{0, -2});
        engine().drawnPoses().drawWith(object(), *l);
      }
    }
  };
  auto& cam = e.create("Camera");
  auto& follow = cam.add<Follow>();
  follow.leader = obj->ref();
  e.activate(cam);
  for (int i = 0; i < 40; ++i) {
    e.step(1.0f / 144);
    const eng::DrawnPoses::Shown shown(e.drawnPoses(), e.stepFraction());
    EXPECT_NEAR(cam.position().x, obj->position().x, 1e-5f) << "frame " << i;
    EXPECT_NEAR(cam.position().y, obj->position().y - 2, 1e-5f) << "frame " << i;
  }
  follow.setEnabled(false);  // it no longer places the camera: nor does drawing
  e.step(1.0f / 144);
  const eng::Vec2 logic = cam.position();
  EXPECT_NE(drawn(*obj), obj->position()) << "the case draws the leader away from its logic pose";
  EXPECT_EQ(drawn(cam), logic);
}

// A racer's own marker is a body placed every frame where the racer's egg is, and its name is kept
// on the marker: both are drawn on the egg as drawn, whichever of the two links came first.
TEST_F(DrawnPosesTest, AChainOfFollowersIsDrawnOnItsFirstLeader) {
  struct Keep : eng::Component {
    eng::ObjRef on;
    eng::Vec2 offset;
    void update() override {
      if (auto* l = on.get()) {
        object().setPosition(l->position() + offset);
        engine().drawnPoses().drawWith(object(), *l);
      }
    }
  };
  mover->velocity = {5, -2};
  for (int i = 0; i < 6; ++i) e.step(1.0f / 144);
  for (const bool nameFirst : {true, false}) {
    SCOPED_TRACE(nameFirst ? "the name linked first" : "the marker linked first");
    auto& marker = e.create("Marker");
    auto& name = e.create("Name");
    auto& onEgg = marker.add<Keep>();
    auto& onMarker = name.add<Keep>();
    onMarker.offset = {0, 1};
    onMarker.on = marker.ref();
    e.activate(marker);
    e.activate(name);
    e.drawnPoses().add(marker);  // as a body is
    if (!nameFirst) onEgg.on = obj->ref();
    e.step(1.0f / 144);
    onEgg.on = obj->ref();
    for (int i = 0; i < 30; ++i) {
      e.step(1.0f / 144);
      const eng::Vec2 markerAt = marker.position(), nameAt = name.position();
      {
        const eng::DrawnPoses::Shown shown(e.drawnPoses(), e.stepFraction());
        ASSERT_NE(obj->position(), markerAt)
            << "the case draws the egg away from its logic pose, frame " << i;
        EXPECT_NEAR(marker.position().x, obj->position().x, 1e-5f) << "frame " << i;
        EXPECT_NEAR(marker.position().y, obj->position().y, 1e-5f) << "frame " << i;
        EXPECT_NEAR(name.position().x, obj->position().x, 1e-5f) << "frame " << i;
        EXPECT_NEAR(name.position().y, obj->position().y + 1, 1e-5f) << "frame " << i;
      }
      EXPECT_EQ(marker.position(), markerAt) << "frame " << i;
      EXPECT_EQ(name.position(), nameAt) << "frame " << i;
    }
    e.destroy(marker);
    e.destroy(name);
    e.step(1.0f / 144);
  }
}

TEST_F(DrawnPosesTest, WhenOffNothingIsKeptAndDrawingShowsTheLogic) {
  e.drawnPoses().setEnabled(false);  // a headless game
  for (int i = 0; i < 7; ++i) {
    e.step(1.0f / 144);
    EXPECT_EQ(drawn(*obj), obj->position());
  }
  // Switched on later, it starts from where things are: no glide from a pose of long ago.
  e.drawnPoses().setEnabled(true);
  EXPECT_EQ(drawn(*obj), obj->position());
}

TEST_F(DrawnPosesTest, WhenOffSpawnedAndDestroyedObjectsDoNotPileUp) {
  e.drawnPoses().setEnabled(false);  // a headless game that runs for days
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 100; ++i) {
      auto& o = e.create("Shell");
      e.activate(o);
      e.drawnPoses().add(o);
      e.destroy(o);
    }
    e.step(1.0f / 60);
  }
  EXPECT_EQ(e.drawnPoses().count(), 1);
  EXPECT_LE(e.drawnPoses().capacityInUse(), 200);
}

TEST_F(DrawnPosesTest, ADestroyedObjectLeavesTheList) {
  auto& other = e.create("Other");
  e.activate(other);
  e.drawnPoses().add(other);
  EXPECT_EQ(e.drawnPoses().count(), 2);
  for (int i = 0; i < 4; ++i) e.step(1.0f / 144);
  e.destroy(other);
  e.step(1.0f / 144);
  EXPECT_EQ(e.drawnPoses().count(), 1);
  EXPECT_NE(drawn(*obj), obj->position()) << "the others are still drawn between steps";
}

}  // namespace
