/*
 * Checks when components are told that their object entered or left the camera's view, and how
 * sprite and trail bounds are derived. The fixture builds an engine with a camera and one sprite
 * object, whose Probe writes its hook calls into a shared log. Tests place and activate the
 * object, step a frame and then compare the log, because the frame is where the hooks are raised.
 * The last two tests read bounds directly instead of listening for hooks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"

namespace {

struct Probe : eng::Component {
  std::vector<std::string>* log;
  explicit Probe(std::vector<std::string>* l) : log(l) {}
  void becameVisible() override { log->push_back("visible"); }
  void becameInvisible() override { log->push_back("invisible"); }
};

// The camera at the origin with orthoSize 5 sees x in [-8.89, 8.89], y in [-5, 5]; the sprite is 1 unit wide.
class Visibility : public ::testing::Test {
 protected:
  // The camera goes live here but the egg does not, so a test can still place it, parent it or add
  // components before it calls activate.
  void SetUp() override {
    eng::SceneObject& cam = e.create("Main Camera");
    cam.add<eng::Camera>().orthoSize = 5;
    e.activate(cam);
    eng::Image img(100, 100);
    obj = &e.create("egg");
    sr = &obj->add<eng::SpriteRenderer>(eng::Sprite::fromImage(std::move(img)));
    obj->add<Probe>(&log);
  }
  // Moves first and steps after, so the frame judges the new position and its events are in the
  // log on return.
  void at(float x) {
    obj->setPosition({x, 0});
    e.step(1 / 60.f);
  }
  eng::Engine e;
  // The engine made the object and its renderer; these are borrowed pointers that the fixture does
  // not delete.
  eng::SceneObject* obj = nullptr;
  eng::SpriteRenderer* sr = nullptr;
  std::vector<std::string> log;
};

TEST_F(Visibility, EnterAndLeaveAsTheObjectCrossesTheView) {
  obj->setPosition({-20, 0});
  e.activate(*obj);
  struct Step {
    float x;
    std::vector<std::string> events;  // raised in that frame
  };
  // Events come only on a change, so rows that keep the state expect none: 0 follows -9.3 in view,
  // and 30 follows 9.5 out of view. With the border at 8.89 and half a sprite of 0.5, the switch
  // lies at 9.39 on either side.
  const Step steps[] = {
      {-20, {}},
      {-9.5f, {}},           // right edge at -9.0: still out
      {-9.3f, {"visible"}},  // right edge at -8.8 crosses the left border
      {0, {}},
      {9.3f, {}},  // left edge at 8.8 still in
      {9.5f, {"invisible"}},
      {30, {}},
      {0, {"visible"}},
  };
  for (const Step& s : steps) {
    log.clear();
    at(s.x);
    EXPECT_EQ(log, s.events) << "x = " << s.x;
  }
}

TEST_F(Visibility, HidingDisablingOrDeactivatingLeavesTheView) {
  e.activate(*obj);
  at(0);
  // An off switch can only report a departure if the object is in view first, so the test stops
  // here when it is not.
  ASSERT_EQ(log, std::vector<std::string>{"visible"});
  const std::vector<std::string> both{"visible", "invisible"};
  struct Case {
    const char* what;
    // Plain function pointers are enough because the lambdas capture nothing; the object and
    // renderer come in as arguments.
    void (*off)(eng::SceneObject&, eng::SpriteRenderer&);
    void (*on)(eng::SceneObject&, eng::SpriteRenderer&);
  };
  const Case cases[] = {
      {"visible flag", [](eng::SceneObject&, eng::SpriteRenderer& r) { r.visible = false; },
       [](eng::SceneObject&, eng::SpriteRenderer& r) { r.visible = true; }},
      {"disabled", [](eng::SceneObject&, eng::SpriteRenderer& r) { r.setEnabled(false); },
       [](eng::SceneObject&, eng::SpriteRenderer& r) { r.setEnabled(true); }},
      {"inactive", [](eng::SceneObject& o, eng::SpriteRenderer&) { o.setActive(false); },
       [](eng::SceneObject& o, eng::SpriteRenderer&) { o.setActive(true); }},
  };
  for (const Case& c : cases) {
    log.clear();
    c.off(*obj, *sr);
    // This step lets a frame run in the off state; without it the switch would be off and on again
    // between two frames. The hook is expected even when its own object is what went inactive.
    e.step(1 / 60.f);
    c.on(*obj, *sr);
    e.step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"invisible", "visible"})) << c.what;
  }
}

TEST_F(Visibility, MovingTheCameraCountsAndNoCameraSeesNothing) {
  obj->setPosition({20, 0});
  e.activate(*obj);
  e.step(1 / 60.f);
  EXPECT_TRUE(log.empty());
  eng::Camera* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  // Centred on x = 15 the view covers 6.11 to 23.89 and the sprite 19.5 to 20.5, so the object
  // comes into view without moving itself.
  cam->object().setPosition({15, 0});
  e.step(1 / 60.f);
  EXPECT_EQ(log, std::vector<std::string>{"visible"});
  EXPECT_TRUE(sr->isVisible());
  cam->setEnabled(false);
  e.step(1 / 60.f);
  // The log was not cleared after the first event, hence both are expected.
  EXPECT_EQ(log, (std::vector<std::string>{"visible", "invisible"}));
}

TEST_F(Visibility, AHookMaySpawnAndDestroyRenderers) {
  // The spawn trigger pattern: becoming visible builds the next piece and retires an old one.
  struct Spawner : eng::Component {
    eng::SceneObject* old = nullptr;
    std::vector<std::string>* nextLog = nullptr;
    void becameVisible() override {
      eng::SceneObject& n = engine().create("next");
      n.add<eng::SpriteRenderer>();
      n.add<Probe>(nextLog);
      engine().activate(n);
      if (old) engine().destroy(*old);
    }
  };
  std::vector<std::string> nextLog;
  eng::SceneObject& old = e.create("old");
  old.add<eng::SpriteRenderer>();
  e.activate(old);
  auto& spawner = obj->add<Spawner>();
  // Both pointers must be set before the first step, since the hook reads them as soon as the egg
  // is seen.
  spawner.old = &old;
  spawner.nextLog = &nextLog;
  e.activate(*obj);
  e.step(1 / 60.f);
  EXPECT_TRUE(nextLog.empty()) << "a renderer spawned by a hook is seen from the next frame";
  e.step(1 / 60.f);
  // The lookup includes inactive objects, so one that was merely switched off would still be found
  // and fail the test.
  EXPECT_EQ(e.findIncludingInactive("old"), nullptr);
  ASSERT_NE(e.find("next"), nullptr);
  // The new object stands at the origin with no sprite given to its renderer, and still counts as
  // in view.
  EXPECT_TRUE(e.find("next")->get<eng::SpriteRenderer>()->isVisible());
  EXPECT_EQ(nextLog, std::vector<std::string>{"visible"});
}

// The view is tested only for objects with a component that has a visibility hook (either one); a
// component with one that joins an object already in view hears of it at the end of that frame.
TEST_F(Visibility, OnlyObjectsWithAHookAreTestedAndAHookAddedLaterHearsAtOnce) {
  struct LeaveOnly : eng::Component {
    std::vector<std::string>* log;
    explicit LeaveOnly(std::vector<std::string>* l) : log(l) {}
    void becameInvisible() override { log->push_back("left"); }
  };
  std::vector<std::string> later;
  eng::SceneObject& plain = e.create("plain");
  auto* plainSprite = &plain.add<eng::SpriteRenderer>(eng::Sprite::fromImage(eng::Image(100, 100)));
  e.activate(plain);
  e.step(1 / 60.f);
  // The sprite is at the origin, well inside the view, so the false answer comes from the lack of
  // a hook and not from its place. Do not use isVisible as a general on-screen test.
  EXPECT_FALSE(plainSprite->isVisible()) << "nobody on it asks";
  plain.add<Probe>(&later);
  e.step(1 / 60.f);
  EXPECT_EQ(later, std::vector<std::string>{"visible"});
  EXPECT_TRUE(plainSprite->isVisible());

  std::vector<std::string> left;
  eng::SceneObject& other = e.create("other");
  other.add<eng::SpriteRenderer>(eng::Sprite::fromImage(eng::Image(100, 100)));
  other.add<LeaveOnly>(&left);
  e.activate(other);
  // This frame brings the object into view with no hook to say so; without it the move to 30 would
  // not be a departure.
  e.step(1 / 60.f);
  other.setPosition({30, 0});
  e.step(1 / 60.f);
  EXPECT_EQ(left, std::vector<std::string>{"left"}) << "a class with only becameInvisible is asked too";
}

TEST_F(Visibility, SpriteBoundsFollowWhatTheyAreMadeOf) {
  // The sprite (1x1 unit, pivot centred) sits on a child, so a parent's move changes it too.
  eng::SceneObject& holder = e.create("holder");
  obj->setParent(&holder, false);
  e.activate(holder);
  // No frame is stepped between the checks, so bounds must reflect the current transform and
  // sprite at once. The changes add up from one call to the next, so the order of the lines
  // matters.
  auto expect = [&](eng::Rect want, const char* what) {
    const eng::Rect got = sr->bounds();
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.w, want.w, 1e-4) << what;
    EXPECT_NEAR(got.h, want.h, 1e-4) << what;
  };
  expect({-0.5f, -0.5f, 1, 1}, "at the origin");
  holder.setPosition({3, 1});
  expect({2.5f, 0.5f, 1, 1}, "the parent moved");
  holder.setLocalScale({2, 1});
  expect({2, 0.5f, 2, 1}, "the parent scaled");
  sr->sprite.pivot = {0, 0};
  expect({3, 1, 2, 1}, "the pivot changed");
  sr->flipX = true;
  // With the pivot at its left edge the sprite spans 0 to 1. Flipping mirrors it about the pivot
  // to -1 to 0, the parent's scale makes that -2 to 0, and the shift by 3 gives 1 to 3.
  expect({1, 1, 2, 1}, "flipped");
  sr->sprite.pixelsPerUnit = 50;
  expect({-1, 1, 4, 2}, "a larger sprite");
  obj->setLocalRotation(90);
  // Scale comes before the turn: relative to the pivot the box is x -4 to 0, y 0 to 2, which
  // turned by 90 degrees is x -2 to 0, y -4 to 0. Adding (3, 1) gives x 1 to 3, y -3 to 1.
  expect({1, -3, 2, 4}, "turned");
}

TEST(TrailVisibility, TrailBoundsFollowItsPointsForItsTime) {
  eng::Engine e;
  eng::SceneObject& cam = e.create("Main Camera");
  cam.add<eng::Camera>();
  e.activate(cam);
  eng::SceneObject& o = e.create("egg");
  auto& trail = o.add<eng::TrailRenderer>();
  trail.time = 0.5f;
  e.activate(o);
  // A tenth of a unit per frame to the right for a second: only the last half second is kept.
  for (int i = 0; i <= 60; ++i) {
    o.setPosition({static_cast<float>(i) * 0.1f, 0});
    e.step(1 / 60.f);
  }
  ASSERT_GT(trail.pointCount(), 25);
  // Half a second at 60 frames per second is 30 intervals, hence at most 31 points.
  EXPECT_LE(trail.pointCount(), 31);
  // Point 0 is the oldest: 30 frames of 0.1 put it 3 units behind the head at 6.0. The tolerance
  // allows for one frame more or less.
  EXPECT_NEAR(trail.point(0).x, 6.0f - 3.0f, 0.15f);
  // The bounds include the ribbon's width, so half the start width sticks out beyond the newest
  // point.
  EXPECT_NEAR(trail.bounds().xMax(), 6.0f + trail.startWidth / 2, 1e-4f);
}

}  // namespace
