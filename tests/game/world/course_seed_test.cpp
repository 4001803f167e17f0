// One run seed builds one course: the same floor pieces, scenery and yolks in the same places,
// whatever the player does and whatever else draws random numbers meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "support/headless.h"

namespace {

struct Item {
  std::string name;
  float x, y, rotation;
};

// Everything the generator placed during `frames` frames of a run with launch seed `seed`, in
// order along the course.
std::vector<Item> courseOf(std::uint64_t seed, eng::Key held, bool drawElsewhere, int frames) {
  testsupport::HeadlessGame g;
  // Seeding comes before the scene loads, so draws made while it loads already follow the seed.
  eng::Random::seed(seed);
  g.load("GrassScene");
  eng::Input::pressKey(held);
  // A piece stays in view for many frames, so it is keyed by name and position in hundredths: x
  // 12.344 becomes 1234. The first sighting is kept, and an entry outlives its object.
  std::map<std::tuple<std::string, long, long>, Item> seen;
  for (int f = 0; f < frames; ++f) {
    // Five extra draws a frame from each shared stream would shift the course if its layout
    // depended on either of them.
    if (drawElsewhere)
      for (int i = 0; i < 5; ++i) {
        (void)eng::Random::cosmetic().value();
        (void)eng::Random::gameplay().value();
      }
    g.step();
    for (eng::Component* c : g.engine().components()) {
      if (!dynamic_cast<eng::SpriteRenderer*>(c)) continue;
      const eng::SceneObject& o = c->object();
      const std::string& n = o.name();
      if (n.rfind("floor.", 0) != 0 && n.rfind("scenery.", 0) != 0 && n != "world.yolk") continue;
      const eng::Vec2 p = o.position();
      seen.emplace(std::tuple{n, std::lround(p.x * 100), std::lround(p.y * 100)},
                   Item{n, p.x, p.y, o.rotation()});
    }
  }
  // The key state is static and outlives this game, so the held key must not leak into the next
  // run.
  eng::Input::reset();
  std::vector<Item> out;
  for (auto& [key, item] : seen) out.push_back(item);
  // The map is ordered by name first, so the items have to be sorted again along x.
  std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.x < b.x; });
  return out;
}

// Gives the x of the farthest floor piece, or -1e9 when there is none.
float reach(const std::vector<Item>& c) {
  float r = -1e9f;
  for (const Item& i : c)
    if (i.name.rfind("floor.", 0) == 0) r = std::max(r, i.x);
  return r;
}

TEST(Course, OneSeedBuildsOneCourseWhateverThePlayerDoes) {
  eng::setConsoleLog(false);
  const auto rushing = courseOf(99, eng::Key::Right, false, 20 * 60);
  const auto braking = courseOf(99, eng::Key::Left, true, 20 * 60);
  // The two runs get different distances, so only the stretch both have built is compared. With
  // reaches of 300 and 120, items at x below 120 count.
  const float common = std::min(reach(rushing), reach(braking));
  std::vector<Item> a, b;
  for (const Item& i : rushing)
    if (i.x < common) a.push_back(i);
  for (const Item& i : braking)
    if (i.x < common) b.push_back(i);
  const auto floors =
      std::count_if(a.begin(), a.end(), [](const Item& i) { return i.name.rfind("floor.", 0) == 0; });
  // Without this minimum, two nearly empty lists would pass as equal.
  ASSERT_GE(floors, 10) << "too little course in common to compare";
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].name, b[k].name) << "item " << k;
    EXPECT_FLOAT_EQ(a[k].x, b[k].x) << a[k].name;
    EXPECT_FLOAT_EQ(a[k].y, b[k].y) << a[k].name;
    EXPECT_FLOAT_EQ(a[k].rotation, b[k].rotation) << a[k].name;
  }
  EXPECT_NE(reach(courseOf(100, eng::Key::Right, false, 60)), reach(courseOf(99, eng::Key::Right, false, 60)))
      << "another seed, another course";
}

}  // namespace
