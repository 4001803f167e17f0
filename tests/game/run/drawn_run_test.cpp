// A run drawn on a 144 Hz screen: the egg moves in 0.02 s physics steps, but what is drawn of it,
// and the camera on it, moves every frame, evenly, and together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "game/run/controller_script.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "support/headless.h"

namespace {

// Drawn with the egg: notes where the egg and the camera are while the frame is drawn.
struct DrawProbe : eng::Drawable {
  eng::Vec2 egg{}, camera{};
  bool drawn = false;
  eng::Rect bounds() const override {
    const eng::Vec2 p = object().position();
    return {p.x - 1, p.y - 1, 2, 2};
  }
  void draw(eng::DrawContext&) override {
    egg = object().position();
    camera = eng::Camera::main()->object().position();
    drawn = true;
  }
};

struct Frame {
  float drawnX, logicX, offsetX, offsetY;
  bool stepped;
};

// A seeded run of egg 0 held to the right, drawn at 1/144 s frames; the frames of its first
// seconds after the egg has landed and rolls.
std::vector<Frame> drawnRoll(testsupport::HeadlessGame& g, int frames) {
  auto& renderer = g.engine().system<eng::Renderer>();
  eng::Renderer::Options o;
  o.windowed = false;
  o.width = 160;
  o.height = 90;
  EXPECT_TRUE(renderer.open(o));
  eng::Random::seed(11);
  g.load("GrassScene");
  auto& physics = g.engine().system<eng::PhysicsWorld>();
  eng::Input::pressKey(eng::Key::Right);
  constexpr float dt = 1.0f / 144;
  g.step(144 * 3, dt);  // dropped onto the course, landed, rolling
  eng::SceneObject* egg = game::EggControllerScript::Player.get();
  EXPECT_NE(egg, nullptr);
  if (!egg) return {};
  auto& probe = egg->add<DrawProbe>();
  std::vector<Frame> out;
  for (int i = 0; i < frames; ++i) {
    const long steps = physics.steps();
    g.step(1, dt);
    probe.drawn = false;
    renderer.drawFrame();
    EXPECT_TRUE(probe.drawn);
    out.push_back({probe.egg.x, egg->position().x, probe.camera.x - probe.egg.x, probe.camera.y - probe.egg.y,
                   physics.steps() != steps});
  }
  eng::Input::reset();
  return out;
}

TEST(DrawnRun, TheEggIsDrawnMovingEveryFrameAndTheCameraMovesWithIt) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    const std::vector<Frame> f = drawnRoll(g, 72);
    ASSERT_EQ(f.size(), 72u);
    ASSERT_TRUE(game::EggControllerScript::Player->get<game::PlayerScript>()->enabled()) << "still rolling";
    std::vector<float> drawnSteps;
    float biggestGrowth = 0;  // of one frame's drawn step over the one before
    int stillLogic = 0;
    float biggestOffsetChange = 0;
    for (size_t i = 1; i < f.size(); ++i) {
      const float logicStep = f[i].logicX - f[i - 1].logicX;
      if (!f[i].stepped) {
        EXPECT_EQ(logicStep, 0) << "the logic moves only in physics steps, frame " << i;
        ++stillLogic;
      }
      drawnSteps.push_back(f[i].drawnX - f[i - 1].drawnX);
      if (drawnSteps.size() > 1 && drawnSteps[drawnSteps.size() - 2] > 0)
        biggestGrowth = std::max(biggestGrowth, drawnSteps.back() / drawnSteps[drawnSteps.size() - 2]);
      biggestOffsetChange = std::max({biggestOffsetChange, std::fabs(f[i].offsetX - f[i - 1].offsetX),
                                      std::fabs(f[i].offsetY - f[i - 1].offsetY)});
    }
    ASSERT_GT(stillLogic, 20) << "at 144 Hz most frames have no physics step";
    const auto [lo, hi] = std::minmax_element(drawnSteps.begin(), drawnSteps.end());
    EXPECT_GT(*lo, 0) << "a frame where the drawn egg stands still";
    // Half a second of a roll that speeds up and slows down a little; a frame's step stays near
    // the last one.
    EXPECT_LT(*hi / *lo, 2) << "steps of the drawn egg from " << *lo << " to " << *hi;
    EXPECT_LT(biggestGrowth, 1.25f) << "a frame's drawn step jumps";
    // The view keeps its place on the egg: no judder of one against the other.
    EXPECT_LT(biggestOffsetChange, 0.1f * *lo)
        << "the camera moves against the egg by " << biggestOffsetChange;
  }));
}

}  // namespace
