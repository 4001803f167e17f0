// Collider shapes: validation and splitting of outlines, the egg outline, scale, queries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "physics_fixture.h"

using namespace physicstest;
using eng::SceneObject;

namespace {

// Corners of a regular polygon around the origin, counter-clockwise from (r, 0).
std::vector<Vec2> regular(int n, float r) {
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) * 2 * 3.14159265f / static_cast<float>(n);
    pts.push_back({r * std::cos(t), r * std::sin(t)});
  }
  return pts;
}

}  // namespace

struct OutlineCase {
  const char* what;
  std::vector<Vec2> points;
  int pieces;
  const char* logged;  // part of the one log line expected, or "" for none
};

class OutlineTest : public PhysicsTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(OutlineTest, PolygonOutlinesAreCheckedAndSplitIntoConvexPieces) {
  const OutlineCase& k = GetParam();
  // Must exist before activation, when the outline is checked, and stays alive to count lines from
  // the later steps too.
  eng::LogCapture logs;
  auto& o = e.create("shape");
  o.add<eng::PolygonCollider>().points = k.points;
  e.activate(o);
  const auto& c = *o.get<eng::PolygonCollider>();
  EXPECT_EQ(c.pieceCount(), k.pieces);
  if (*k.logged)
    EXPECT_EQ(logs.countContaining(k.logged), 1) << logs.lines().size() << " lines";
  else
    EXPECT_TRUE(logs.lines().empty());
  // Wherever the outline has area, the pieces cover it: points just inside its corners are in it.
  if (k.pieces > 0)
    for (Vec2 p : k.points)
      if (p.length() > 0.9f) {
        // Pulling a corner 5% towards the origin keeps it in these shapes. Points nearer than 0.9
        // are skipped: the triangle's corner at the origin would not move, and the notch is not a
        // corner of the convex outline. The triangle's (0.95, 0) lies on an edge, so the boundary
        // has to count as inside.
        EXPECT_EQ(world().overlapPoint(p * 0.95f), &c) << p.x << "," << p.y;
      }
  steps(3);
  EXPECT_EQ(c.pieceCount(), k.pieces) << "checked once, not every step";
  EXPECT_LE(logs.lines().size(), 1u);
}

// The counts fit pieces of at most eight corners. Cut along diagonals, such a piece covers six of
// the n - 2 triangles in the outline: 12 corners give 10 / 6, rounded up to 2, and 20 give 18 / 6
// = 3. The notched square loses its inner point and stays one piece.
INSTANTIATE_TEST_SUITE_P(
    Physics, OutlineTest,
    ::testing::Values(OutlineCase{"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1, ""},
                      OutlineCase{"clockwise_octagon",
                                  [] {
                                    // Kept in a variable because both iterators must come from the
                                    // same vector. The reversed order is clockwise, which must be
                                    // accepted without a log line.
                                    auto p = regular(8, 1);
                                    return std::vector<Vec2>(p.rbegin(), p.rend());
                                  }(),
                                  1, ""},
                      OutlineCase{"twelve_corners", regular(12, 1), 2, ""},
                      OutlineCase{"twenty_corners", regular(20, 1), 3, ""},
                      OutlineCase{"notched_square",
                                  {{-1, -1}, {1, -1}, {1, 1}, {0, 0.2f}, {-1, 1}},
                                  1,
                                  "1 of its 5 points are not on a convex outline"},
                      OutlineCase{"a_line", {{0, 0}, {1, 1}, {2, 2}}, 0, "encloses no area"},
                      OutlineCase{"one_point_three_times", {{1, 1}, {1, 1}, {1, 1}}, 0, "encloses no area"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PhysicsTest, TheEggIsWidestAcrossItsMiddleAndFullerBelowThanAbove) {
  auto& egg = e.create("egg");
  auto& c = egg.add<eng::EggCollider>();
  c.width = 1.0f;
  c.height = 1.3f;
  e.activate(egg);
  ASSERT_EQ(c.pieceCount(), 1);
  // The ray comes from the left, so a smaller x means a wider egg at that height.
  auto leftEdgeAt = [&](float y) { return world().raycast({-5, y}, {1, 0}, 10)->point.x; };
  const float middle = leftEdgeAt(0), below = leftEdgeAt(-0.35f), above = leftEdgeAt(0.35f);
  EXPECT_NEAR(middle, -0.5f, 0.02f);
  EXPECT_LT(below, above - 0.02f);  // further out below
  EXPECT_GT(below, middle);
  EXPECT_NEAR(world().raycast({0, 5}, {0, -1}, 10)->point.y, 0.65f, 0.02f);
  EXPECT_NEAR(world().raycast({0, -5}, {0, 1}, 10)->point.y, -0.65f, 0.02f);
}

TEST_F(PhysicsTest, TheObjectsScaleAppliesWhenTheColliderIsBuilt) {
  auto& o = e.create("scaled");
  o.setLocalScale({2, 3});
  auto& box = o.add<eng::BoxCollider>(Vec2{1, 1});
  // The offset is in the object's local units, so the scale multiplies it as well as the size.
  box.offset = {1, 0};
  e.activate(o);
  auto fromLeft = [&] { return world().raycast({-10, 0}, {1, 0}, 20)->point.x; };
  // x = 1.2 lies over the box both before the refresh (1 to 3) and after it (0.5 to 1.5), so one
  // ray serves both.
  auto fromTop = [&] { return world().raycast({1.2f, 10}, {0, -1}, 20)->point.y; };
  // Offset (1, 0) and size 1 scaled by (2, 3): x from 1 to 3, y from -1.5 to 1.5.
  EXPECT_NEAR(fromLeft(), 1, 0.02f);
  EXPECT_NEAR(fromTop(), 1.5f, 0.02f);
  o.setLocalScale({1, 1});
  steps(1);
  EXPECT_NEAR(fromTop(), 1.5f, 0.02f) << "a new scale waits for refresh()";
  box.refresh();
  EXPECT_NEAR(fromTop(), 0.5f, 0.02f);
  EXPECT_NEAR(fromLeft(), 0.5f, 0.02f);

  auto& ring = e.create("ring");
  ring.setPosition({0, 20});
  // A circle stays round under uneven scale: 0.5 * 4 gives radius 2 even along x, where the scale
  // is 1. At y = 20 the ray is clear of the box above.
  ring.setLocalScale({1, 4});
  ring.add<eng::CircleCollider>(0.5f);
  e.activate(ring);
  EXPECT_NEAR(world().raycast({-10, 20}, {1, 0}, 20)->point.x, -2, 0.02f);  // the larger axis
}

TEST_F(PhysicsTest, QueriesSeeOnlyWhatIsInTheWorld) {
  // The three boxes stand in a row along the x axis, so a ray from the origin would meet the
  // trigger first, then the inactive box, then the wall.
  auto& sensor = e.create("sensor");
  sensor.setPosition({5, 0});
  sensor.add<eng::BoxCollider>(Vec2{1, 1}).isTrigger = true;
  e.activate(sensor);
  auto& off = e.create("switched off");
  off.setPosition({7, 0});
  off.add<eng::BoxCollider>(Vec2{1, 1});
  off.setActive(false);
  e.activate(off);
  auto& wall = e.create("wall");
  wall.setPosition({10, 0});
  auto& solid = wall.add<eng::BoxCollider>(Vec2{1, 1});
  e.activate(wall);
  steps(1);

  auto hit = world().raycast({0, 0}, {2, 0}, 50);  // direction need not be unit length
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &solid);
  // The wall's near face is at 10 - 0.5. The distance is in world units, not in multiples of the
  // direction's length, which would give 4.75.
  EXPECT_NEAR(hit->distance, 9.5f, 0.02f);
  EXPECT_NEAR(hit->normal.x, -1, 1e-4f);
  // The last argument lets triggers count as hits, so the nearer sensor now wins over the wall.
  EXPECT_EQ(world().raycast({0, 0}, {1, 0}, 50, true)->collider, sensor.get<eng::Collider>());
  EXPECT_FALSE(world().raycast({0, 0}, {1, 0}, 4));
  // A zero direction yields no hit instead of an error.
  EXPECT_FALSE(world().raycast({0, 0}, {0, 0}, 50));

  EXPECT_EQ(world().overlapPoint({10, 0}), &solid);
  EXPECT_EQ(world().overlapPoint({5, 0}), nullptr);
  EXPECT_EQ(world().overlapPoint({5, 0}, true), sensor.get<eng::Collider>());
  EXPECT_EQ(world().overlapPoint({7, 0}), nullptr);
  off.setActive(true);
  steps(1);
  EXPECT_EQ(world().overlapPoint({7, 0}), off.get<eng::Collider>());
}
