// A seeded run replays exactly: a minute of autoplay (a whole run and the time after it) hashed at
// every physics step must give the hash written here, in the sanitizer build and in the optimised one alike.
// A change to the simulation, the course, the steering or the order of random draws shows up as a new hash;
// when such a change is meant, write the new value here and say why in the commit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/render/renderer.h"
#include "game/bot/autoplay.h"
#include "game/profile/constants.h"
#include "game/run/controller_script.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/skills/skill_controller.h"
#include "support/headless.h"

namespace {

constexpr std::uint64_t kExpectedHash = 0x000419b086031419ull;  // score 52 at the end of the minute
constexpr int kSeconds = 60;

// Runs after the physics world in each step: hashes where the step left the egg, and its life
// (a landing that hurts more or less moves the egg no differently until it breaks).
class EggTrace : public eng::System {
 public:
  explicit EggTrace(eng::Engine&) {}
  void fixedStep(float) override {
    ++steps;
    eng::SceneObject* egg = game::EggControllerScript::Player.get();
    if (!egg) return;
    const eng::Vec2 p = egg->position();
    const auto* script = egg->get<game::PlayerScript>();
    if (untilBroken && !(script && script->enabled())) return;
    for (float f : {p.x, p.y, egg->rotation(), script ? script->lifeOn : -1.0f}) {
      std::uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
  }
  std::uint64_t hash = 14695981039346656037ull;
  long steps = 0;
  bool untilBroken = false;  ///< hash nothing after the run has ended
};

TEST(RunDeterminism, ASeededMinuteOfAutoplayHashesToItsKnownValue) {
  ASSERT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    game::Autoplay::enabled = true;
    testsupport::HeadlessGame g;
    eng::Random::seed(2024);
    g.engine().system<eng::PhysicsWorld>();  // first, so that the trace sees each finished step
    auto& trace = g.engine().system<EggTrace>();
    g.load("GrassScene");
    g.step(kSeconds * 60);
    game::Autoplay::enabled = false;
    EXPECT_EQ(trace.steps, kSeconds * 50);
    EXPECT_GT(game::ControllerScript::Score, 0);
    EXPECT_EQ(trace.hash, kExpectedHash)
        << "score " << game::ControllerScript::Score << ", hash 0x" << std::hex << trace.hash;
  }));
}

// Drawing shows bodies between their step poses and the camera on the drawn egg; none of it may
// reach the run. The same minute, drawn after every frame, hashes to the same value.
TEST(RunDeterminism, DrawingEveryFrameChangesNothingInTheRun) {
  ASSERT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    game::Autoplay::enabled = true;
    testsupport::HeadlessGame g;
    eng::Random::seed(2024);
    g.engine().system<eng::PhysicsWorld>();
    auto& trace = g.engine().system<EggTrace>();
    auto& renderer = g.engine().system<eng::Renderer>();
    eng::Renderer::Options o;
    o.windowed = false;
    o.width = 64;  // small: the frames are drawn for their side effects, not looked at
    o.height = 36;
    ASSERT_TRUE(renderer.open(o));
    g.load("GrassScene");
    for (int i = 0; i < kSeconds * 60; ++i) {
      g.step();
      renderer.drawFrame();
    }
    game::Autoplay::enabled = false;
    EXPECT_GT(g.engine().drawnPoses().count(), 0) << "bodies were drawn between steps";
    EXPECT_EQ(trace.hash, kExpectedHash)
        << "score " << game::ControllerScript::Score << ", hash 0x" << std::hex << trace.hash;
  }));
}

// Everything that moves the egg or decides from where it is (steering, the cloud, the skills and
// their cooldowns, the autoplay, the course ahead, the score) goes by physics steps, so the same
// seed plays the same run step for step whatever the frame length. Egg 15 carries the gravity and
// jet pack skills.
TEST(RunDeterminism, ASeededRunPlaysTheSameAtAnyFrameRate) {
  testsupport::TempDir dir;
  auto play = [&](float dt) {
    const std::string out = dir.file("trace");
    std::remove(out.c_str());
    EXPECT_TRUE(testsupport::inFreshProcess([dt, out] {
      eng::setConsoleLog(false);
      testsupport::HeadlessGame g;
      g.load("MainMenu");
      game::Constants::UnlockEgg(15);
      game::Constants::currentEgg = 15;
      game::Autoplay::enabled = true;
      game::Autoplay::useSkills = true;
      eng::Random::seed(7);
      g.engine().system<eng::PhysicsWorld>();
      auto& trace = g.engine().system<EggTrace>();
      trace.untilBroken = true;
      g.load("GrassScene");
      auto* ctl = g.engine().find("Controller")->get<game::ControllerScript>();
      int presses = 0;
      std::vector<float> waits;
      while (!ctl->dead() && g.engine().time.time < 120) {
        g.step(1, dt);
        if (const auto* bar = game::SkillController::current()) {
          waits.resize(bar->waitTimes.size());
          for (size_t j = 0; j < waits.size(); ++j) {
            if (bar->waitTimes[j] > waits[j]) ++presses;
            waits[j] = bar->waitTimes[j];
          }
        }
      }
      std::ofstream(out) << "hash " << trace.hash << ", score " << game::ControllerScript::Score
                         << ", presses " << presses << ", ended " << ctl->dead();
    })) << "frame of "
        << dt << " s";
    return testsupport::fileText(out);
  };
  const std::string at60 = play(1.0f / 60);
  ASSERT_NE(at60.find("ended 1"), std::string::npos) << at60;
  ASSERT_EQ(at60.find("presses 0,"), std::string::npos) << "the autoplay used its skills: " << at60;
  for (float dt : {1.0f / 30, 1.0f / 144}) EXPECT_EQ(play(dt), at60) << "frame of " << dt << " s";
}

}  // namespace
