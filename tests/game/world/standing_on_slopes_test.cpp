// What stands or lies on the slope: scenery stands upright with its foot on the ground, and the
// broken egg's splat lies flat on the ground under where the egg broke.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/physics/collider.h"
#include "game/world/rest_on_ground.h"
#include "game/world/stand_upright.h"
#include "game/world/world_templates.h"
#include "support/headless.h"

namespace {

constexpr float kDeg = 3.1415927f / 180.0f;

/// A straight piece of ground through the origin, tilted `tilt` degrees, 3 units thick.
struct Slope {
  float tilt;
  eng::Vec2 along() const { return {std::cos(tilt * kDeg), std::sin(tilt * kDeg)}; }
  eng::Vec2 up() const { return {-std::sin(tilt * kDeg), std::cos(tilt * kDeg)}; }
  /// Signed height of `p` above the surface, measured square to it.
  float above(eng::Vec2 p) const { return p.x * up().x + p.y * up().y; }
};

eng::SceneObject& ground(eng::Engine& e, const Slope& s, const char* tag = "Floor") {
  auto& o = e.create("Ground");
  o.setTag(tag);
  o.setRotation(s.tilt);
  o.add<eng::PolygonCollider>().points = {{-20, -3}, {20, -3}, {20, 0}, {-20, 0}};
  e.activate(o);
  return o;
}

// Ground of these tilts, like the course's (-55 to 5 degrees).
const float kTilts[] = {0, 5, -30, -55};

TEST(StandingOnSlopes, SceneryStandsUprightWithItsFootOnTheGround) {
  testsupport::HeadlessGame g;
  auto& e = g.engine();
  int tried = 0;
  for (float tilt : kTilts)
    for (int item = 0; item < 3; ++item) {
      const eng::Template* t = eng::TemplateCatalogue::find(game::world_templates::sceneryName(0, item));
      if (!t) continue;
      ++tried;
      const Slope s{tilt};
      // The generator places an item on the surface with the piece's tilt.
      eng::SceneObject& o = e.spawn(*t, s.along() * 2.0f, tilt);
      const auto* up = o.get<game::StandUpright>();
      ASSERT_NE(up, nullptr) << "scenery stands itself up";
      const float foot = up->footHalfWidth;
      EXPECT_GT(foot, 0.02f);
      EXPECT_NEAR(std::remainder(o.rotation(), 360.0f), 0, 3) << "tilt " << tilt << " item " << item;
      // Both ends of the foot on or in the ground; the downhill one just on it.
      const float left = s.above(o.position() - eng::Vec2{foot, 0});
      const float right = s.above(o.position() + eng::Vec2{foot, 0});
      EXPECT_LE(std::max(left, right), 0.01f) << "floats, tilt " << tilt << " item " << item;
      EXPECT_GE(std::max(left, right), -0.01f) << "sunk too deep, tilt " << tilt << " item " << item;
      e.destroy(o);
    }
  EXPECT_GT(tried, 0);
}

TEST(StandingOnSlopes, SplatLiesOnTheGroundUnderItAlongTheSlope) {
  for (float tilt : kTilts)
    for (const char* tag : {"Floor", "DamageFloor"}) {
      testsupport::HeadlessGame g;
      auto& e = g.engine();
      const Slope s{tilt};
      ground(e, s, tag);
      // The egg breaks with its middle about half an egg above the ground.
      auto& splat = e.create("Splat");
      splat.setPosition(s.along() * 1.5f + eng::Vec2{0, 0.7f});
      auto& rest = splat.add<game::RestOnGround>();
      e.activate(splat);
      EXPECT_NEAR(s.above(splat.position()), -rest.sink, 0.01f) << "tilt " << tilt << " " << tag;
      EXPECT_NEAR(std::remainder(splat.rotation() - tilt, 360.0f), 0, 0.5f) << "tilt " << tilt << " " << tag;
    }
}

TEST(StandingOnSlopes, SplatLooksPastWhatIsNotGroundAndStaysPutWithoutGround) {
  testsupport::HeadlessGame g;
  auto& e = g.engine();
  ground(e, Slope{-30});
  // The broken egg's own body between the splat and the ground.
  auto& shell = e.create("Shell");
  shell.setPosition({0, 0.3f});
  shell.add<eng::CircleCollider>(0.2f);
  e.activate(shell);
  auto make = [&](eng::Vec2 at) -> eng::SceneObject& {
    auto& o = e.create("Splat");
    o.setPosition(at);
    o.add<game::RestOnGround>();
    e.activate(o);
    return o;
  };
  const eng::SceneObject& past = make({0, 0.8f});
  EXPECT_NEAR(Slope{-30}.above(past.position()), -past.get<game::RestOnGround>()->sink, 0.01f)
      << "on the ground, not on the shell";
  EXPECT_EQ(make({100, 5}).position(), (eng::Vec2{100, 5})) << "no ground under it";
}

}  // namespace
