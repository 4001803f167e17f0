// How a run's world is drawn: what lies in front of what, and how things stand on the slope.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/bot/autoplay.h"
#include "game/run/egg_controller_script.h"
#include "game/world/world_templates.h"
#include "support/headless.h"

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

/// What a drawable in the run is, by the template its object (or its parent) was made from.
enum class Kind { Other, Egg, Scenery, Ground, Sky, Cloud };

Kind kindOf(const eng::Drawable& d) {
  const eng::SceneObject& o = d.object();
  if (&o == game::EggControllerScript::Player.get()) return Kind::Egg;
  const std::string& n = o.name();
  if (startsWith(n, "scenery.")) return Kind::Scenery;
  if (startsWith(n, "floor.")) return Kind::Ground;
  if (n == game::world_templates::kMist || n == "CloudPuff") return Kind::Sky;
  if (o.tag() == "Spiky" || (o.parent() && o.parent()->tag() == "Spiky")) return Kind::Cloud;
  return Kind::Other;
}

// Every frame of a run's first seconds, in the renderer's order (far first): the egg in front of
// the scenery, the sky clouds and puffs behind the ground and the spike cloud, and the scenery
// upright on whatever slope it stands.
TEST(RunDrawing, EggInFrontOfSceneryAndSkyBehindGroundAndCloud) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    eng::Random::seed(3);
    g.load("GrassScene");
    auto& renderer = g.engine().system<eng::Renderer>();
    int seen[6] = {};
    // Frames in which each rule was broken.
    int overEgg = 0, overGround = 0, overCloud = 0, tilted = 0;
    for (int f = 0; f < 60 * 25; ++f) {
      g.step();
      int lastSky = -1, firstGround = -1, firstCloud = -1, lastScenery = -1, eggAt = -1, i = 0;
      bool leaning = false;
      for (const eng::Drawable* d : renderer.drawOrder()) {
        const Kind k = kindOf(*d);
        ++seen[static_cast<int>(k)];
        if (k == Kind::Sky) lastSky = i;
        if (k == Kind::Ground && firstGround < 0) firstGround = i;
        if (k == Kind::Cloud && firstCloud < 0) firstCloud = i;
        if (k == Kind::Egg) eggAt = i;
        if (k == Kind::Scenery) {
          lastScenery = i;
          leaning = leaning || std::fabs(std::remainder(d->object().rotation(), 360.0f)) > 3;
        }
        ++i;
      }
      overEgg += eggAt >= 0 && eggAt < lastScenery;
      overGround += firstGround >= 0 && lastSky > firstGround;
      overCloud += firstCloud >= 0 && lastSky > firstCloud;
      tilted += leaning;
    }
    EXPECT_EQ(overEgg, 0) << "frames with scenery drawn over the egg";
    EXPECT_EQ(overGround, 0) << "frames with a sky cloud or puff drawn over the ground";
    EXPECT_EQ(overCloud, 0) << "frames with a sky cloud or puff drawn over the spike cloud";
    EXPECT_EQ(tilted, 0) << "frames with scenery more than 3 degrees off upright";
    for (Kind k : {Kind::Egg, Kind::Scenery, Kind::Ground, Kind::Sky, Kind::Cloud})
      EXPECT_GT(seen[static_cast<int>(k)], 0) << "kind " << static_cast<int>(k) << " never in view";
  }));
}

// A process that draws nothing (a bot, a race's host) stands the world's things where they belong
// without ever painting their pictures: scenery of several zones, ground, yolks, mist and birds.
TEST(RunDrawing, WithoutARendererTheWorldsPicturesAreNeverPainted) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    game::Autoplay::enabled = true;
    testsupport::HeadlessGame g;
    eng::Random::seed(5);
    g.load("GrassScene");
    auto& renderer = g.engine().system<eng::Renderer>();
    std::set<std::string> seen, painted;
    for (int f = 0; f < 60 * 60; ++f) {
      g.step();
      for (const eng::Drawable* d : renderer.drawOrder()) {
        const auto* sr = dynamic_cast<const eng::SpriteRenderer*>(d);
        const std::string& n = d->object().name();
        const bool world = startsWith(n, "scenery.") || startsWith(n, "floor.") ||
                           startsWith(n, "world.yolk") || n == game::world_templates::kMist ||
                           n == game::world_templates::kBird;
        if (!sr || !world || !sr->sprite.texture) continue;
        seen.insert(n);
        if (sr->sprite.texture->pixelsReady()) painted.insert(n);
      }
    }
    game::Autoplay::enabled = false;
    EXPECT_TRUE(painted.empty()) << "painted: " << testing::PrintToString(painted);
    for (const char* kind :
         {"scenery.0.", "scenery.1.", "floor.", "world.yolk", game::world_templates::kMist})
      EXPECT_TRUE(
          std::any_of(seen.begin(), seen.end(), [kind](const std::string& n) { return startsWith(n, kind); }))
          << kind << " never in view";
  }));
}

// On a 144 Hz screen (physics steps every 2.88 frames) the world moves by as much every frame: the
// view stays on the egg as drawn, it scrolls on without standing still between steps, and the
// spike cloud's holders move on in every frame too.
TEST(RunDrawing, OnAFastScreenTheViewAndTheCloudMoveEveryFrame) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    game::Autoplay::enabled = true;
    testsupport::HeadlessGame g;
    eng::Random::seed(7);
    auto& renderer = g.engine().system<eng::Renderer>();
    eng::Renderer::Options o;
    o.windowed = false;
    o.width = 64;  // drawn for the poses it shows, not looked at
    o.height = 36;
    ASSERT_TRUE(renderer.open(o));
    g.load("GrassScene");
    constexpr float kFrame = 1.0f / 144;
    g.step(144 * 6, kFrame);  // rolling by now
    std::vector<float> view, cloud;
    float offCentre = 0;
    for (int f = 0; f < 144; ++f) {
      g.step(1, kFrame);
      renderer.drawFrame();
      const eng::SceneObject* egg = game::EggControllerScript::Player.get();
      const eng::Camera* cam = eng::Camera::main();
      const auto holders = g.engine().findAllWithTag("Spiky");
      ASSERT_TRUE(egg && cam && !holders.empty());
      const eng::DrawnPoses::Shown shown(g.engine().drawnPoses(), g.engine().stepFraction());
      view.push_back(cam->object().position().x);
      cloud.push_back(holders.front()->position().x);
      offCentre = std::max(offCentre, std::fabs(egg->position().x - cam->object().position().x));
    }
    game::Autoplay::enabled = false;
    EXPECT_LT(offCentre, 1e-4f) << "the view is kept on the egg as it is drawn";
    auto smallestShareOfTheMeanMove = [](const std::vector<float>& x) {
      const float mean = (x.back() - x.front()) / static_cast<float>(x.size() - 1);
      float least = 1e9f;
      for (size_t i = 1; i < x.size(); ++i) least = std::min(least, (x[i] - x[i - 1]) / mean);
      return least;
    };
    ASSERT_GT(view.back() - view.front(), 2) << "the egg rolls on in this second";
    EXPECT_GT(smallestShareOfTheMeanMove(view), 0.2f) << "a frame in which the view stood still";
    EXPECT_GT(smallestShareOfTheMeanMove(cloud), 0.9f) << "a frame in which the cloud stood still";
  }));
}

}  // namespace
