#include "game/bot/autoplay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "game/run/player_script.h"
#include "support/headless.h"

namespace {

/// Reads the egg after a given number of physics steps (in the next step, before it moves on).
struct AfterSteps : eng::Component {
  int steps = 0, want = 0;
  float vx = 0, spin = 0;
  void fixedUpdate() override {
    if (steps++ != want) return;
    const auto* rb = object().get<eng::RigidBody>();
    vx = rb->velocity().x;
    spin = rb->angularVelocity();
  }
};

// A floating egg (no gravity, no ground, no cloud) driven by the autoplay for 100 physics steps
// (two seconds): it holds right until the egg spins past the limit, brakes, and so on. What the egg
// ends with depends on when each decision was taken and when its push arrived, so it must not
// depend on the frame length.
TEST(Autoplay, SteersTheSameAtAnyFrameRate) {
  struct End {
    float vx, spin;
  };
  auto hundredSteps = [](float dt) {
    testsupport::HeadlessGame g;
    eng::Input::reset();
    auto& egg = g.engine().create("Egg");
    egg.add<eng::RigidBody>().gravityScale = 0;
    auto& p = egg.add<game::PlayerScript>();
    p.pow = 25;
    p.sidePush = 4;
    egg.add<game::Autoplay>();
    auto& probe = egg.add<AfterSteps>();
    probe.want = 100;
    g.engine().activate(egg);
    while (probe.steps <= probe.want) g.step(1, dt);
    const End e{probe.vx, probe.spin};
    g.engine().destroy(egg);
    g.step(1, dt);
    eng::Input::reset();
    return e;
  };
  const End at60 = hundredSteps(1.0f / 60);
  ASSERT_LT(at60.spin, -600) << "rolled up to the spin limit, where the bot brakes";
  for (float dt : {1.0f / 30, 1.0f / 144, 1.0f / 45}) {
    const End e = hundredSteps(dt);
    EXPECT_NEAR(e.vx, at60.vx, 0.01f) << "frame of " << dt << " s";
    EXPECT_NEAR(e.spin, at60.spin, 1) << "frame of " << dt << " s";
  }
}

}  // namespace
