// The zone background blend around a boundary.
#include "game/world/background_changer.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "game/run/egg_controller_script.h"
#include "support/headless.h"

namespace {

// The window reaches changeDist to either side of the boundary, here from 90 to 110, and the blend
// is (x - 90) / 20: 0 at 90, a half at 100 and 1 at 110.
TEST(BackgroundChanger, BlendsAcrossTheWindowAndLeavesTheCameraAloneOutsideIt) {
  testsupport::HeadlessGame g;
  auto& egg = g.engine().create("Egg");
  g.engine().activate(egg);
  game::EggControllerScript::Player = egg.ref();
  auto& camObj = g.engine().create("Main Camera");
  auto& cam = camObj.add<eng::Camera>();
  const eng::Color a{0, 0, 0, 1}, b{1, 0.5f, 0, 1}, c{0, 0, 1, 1}, untouched{0.7f, 0.7f, 0.7f, 1};
  cam.background = a;
  auto& bg = camObj.add<game::BackgroundChanger>();
  bg.changeDist = 10;
  g.engine().activate(camObj);
  g.step();
  bg.newZone(100, b);

  struct Case {
    float x;
    eng::Color expect;
  };
  const Case cases[] = {
      {80, untouched}, {90, a}, {100, eng::Color::lerp(a, b, 0.5f)}, {110, b}, {120, untouched}};
  for (const Case& k : cases) {
    // Repainted before every case with a colour the blend cannot produce, so that any write by the
    // changer outside the window would show.
    cam.background = untouched;
    egg.setPosition({k.x, 0});
    g.step();
    EXPECT_EQ(cam.background, k.expect) << "egg at x " << k.x;
  }
  // A second boundary close behind starts from the first one's target, not from the screen.
  egg.setPosition({105, 0});
  g.step();
  // At 105 the egg is still inside the first window and the camera shows a blend of three
  // quarters, yet the new zone must start from the full `b`.
  bg.newZone(108, c);
  EXPECT_EQ(bg.first, b);
  egg.setPosition({108, 0});
  g.step();
  EXPECT_EQ(cam.background, eng::Color::lerp(b, c, 0.5f));
  // The reference is static and the egg ends with this test's game.
  game::EggControllerScript::Player = {};
}

}  // namespace
