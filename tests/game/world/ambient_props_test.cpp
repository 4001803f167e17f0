/*
 * Checks four small scene behaviours, each alone on a bare object: a drifting spin, a colour fade,
 * a respawning pickup and a delayed switch-on. Each test sets the component's public fields before
 * activating the object, then steps frames and watches the result. The spawner's wait runs in real
 * time, the switch-on's in game time.
 */
#include "game/world/ambient_props.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/ui/ui_image.h"
#include "support/headless.h"

namespace {

using testsupport::HeadlessGame;

TEST(AmbientProps, Rotate3DNeverTurnsFasterThanATenthOfADegreePerFrame) {
  HeadlessGame g;
  auto& o = g.engine().create("Spinner");
  auto& r = o.add<game::Rotate3DScript>();
  g.engine().activate(o);
  float turned = 0;
  for (int f = 0; f < 3000; ++f) {
    const float before = o.localRotation();
    g.step();
    // spod is what each frame turns by, about each axis.
    for (float d : {r.spod.x, r.spod.y, r.spod.z})
      ASSERT_LE(std::fabs(d), game::Rotate3DScript::maxSpd) << "frame " << f;
    // Only the z part shows in the object's rotation, so x and y are checked through `spod` alone.
    ASSERT_NEAR(o.localRotation() - before, r.spod.z, 1e-4f) << "frame " << f;
    // Keeps the largest turn about x, since a spinner that never moves would pass every limit
    // above.
    turned = std::max(turned, std::fabs(r.spod.x));
  }
  EXPECT_GT(turned, 0.05f) << "the spin does drift";
}

TEST(AmbientProps, ColGlowReachesItsTargetAndStartsTheNextFadeFromIt) {
  HeadlessGame g;
  auto& o = g.engine().create("Glow");
  auto& img = o.add<eng::UIImage>(eng::Color{0.2f, 0.3f, 0.4f, 1});
  auto& glow = o.add<game::ColGlow>();
  glow.im = &img;
  glow.spd = 1;  // one fade a second
  g.engine().activate(o);
  g.step();
  EXPECT_EQ(glow.A, (eng::Color{0.2f, 0.3f, 0.4f, 1})) << "starts from the image's colour";
  // A copy, because `B` is expected to change once the next fade begins.
  eng::Color target = glow.B;
  for (float c : {target.r, target.g, target.b}) {
    EXPECT_GE(c, game::ColGlow::lower);
    EXPECT_LE(c, 1);
  }
  while (glow.A == eng::Color{0.2f, 0.3f, 0.4f, 1}) g.step();
  // The loop above stops on the first frame where `A` has changed, which is the frame the fade
  // ended, so the image has not yet moved on towards the next target.
  EXPECT_EQ(img.color, target) << "the fade ended exactly on its target";
  EXPECT_EQ(glow.A, target) << "and the next one starts there";
  EXPECT_EQ(glow.dist, 0);
}

TEST(AmbientProps, YolkSpawnerReplacesATakenYolkInRealTimeWhilePaused) {
  HeadlessGame g;
  auto& e = g.engine();
  // Static, so that it outlives the spawner, which holds only a pointer to it.
  static const eng::Template yolk{"TestYolk", [](eng::SceneObject&) {}};  // the test's own
  auto& o = e.create("Spawner");
  o.setPosition({3, 4});
  auto& s = o.add<game::YolkSpawnScript>();
  s.waitTime = 2;
  s.yolk = &yolk;
  e.activate(o);
  g.step(2);
  ASSERT_NE(s.current(), nullptr) << "the first yolk comes at once";
  EXPECT_EQ(s.current()->position().x, 3);
  // Game time stands still from here on, so a wait counted in it would never end.
  e.time.timeScale = 0;
  e.destroy(*s.current());  // taken while paused
  g.step(60);
  EXPECT_EQ(s.current(), nullptr);
  // 130 frames in all, about 2.2 s at 60 a second, just past the wait of 2 s.
  g.step(70);
  EXPECT_NE(s.current(), nullptr) << "two real seconds later, paused or not";
}

TEST(AmbientProps, EnableAfterTimeWaitsGameTimeThenSwitchesOnOnce) {
  HeadlessGame g;
  auto& e = g.engine();
  auto& hidden = e.create("Hidden");
  // Switched off on its own account, so that activating it below does not show it and only the
  // timer can.
  hidden.setActive(false);
  auto& o = e.create("Timer");
  auto& t = o.add<game::EnableAfterTimeScript>();
  t.en = hidden.ref();
  t.wait = 1;
  e.activate(hidden);
  e.activate(o);
  // About 0.83 s, short of the 1 s wait; the next 20 frames bring it to about 1.17 s.
  g.step(50);
  EXPECT_FALSE(hidden.activeSelf());
  g.step(20);
  EXPECT_TRUE(hidden.activeSelf());
  EXPECT_FALSE(t.enabled()) << "done with";
}

}  // namespace
