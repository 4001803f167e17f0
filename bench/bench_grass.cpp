// A headless frame of the run scene in steady state, with the cloud and its spikes in view.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <filesystem>

#include "bench/alloc_counter.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_system.h"
#include "game/bot/autoplay.h"
#include "game/profile/constants.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/scenes/game_setup.h"
#include "game/skills/skill_controller.h"
#include "game/world/cloud_script.h"

namespace {

struct Run {
  std::string dir;
  std::unique_ptr<eng::Prefs> prefs;
  std::unique_ptr<eng::Engine> engine;
  bool skillEgg = false;
  /// `egg` < 0: the starting egg; otherwise that egg, with its first skill pressed whenever ready.
  explicit Run(bool render, int egg = -1) : skillEgg(egg >= 0) {
    std::string t = (std::filesystem::temp_directory_path() / "td-bench-grass-XXXXXX").string();
    dir = mkdtemp(t.data());
    eng::setConsoleLog(false);
    eng::AudioMixer::setHeadless(true);
    eng::Random::seed(42);
    prefs = std::make_unique<eng::Prefs>(dir + "/profile.db");
    eng::Prefs::setCurrent(prefs.get());
    game::loadGameContent();
    game::Autoplay::enabled = true;
    engine = std::make_unique<eng::Engine>();
    game::registerScenes(*engine);
    engine->system<eng::UISystem>();
    if (render) {
      eng::Renderer::Options o;
      o.windowed = false;
      engine->system<eng::Renderer>().open(o);
    }
    engine->loadSceneNow("MainMenu");
    if (egg >= 0) {
      game::Constants::UnlockEgg(egg);
      game::Constants::currentEgg = egg;
    }
    engine->loadScene("GrassScene");
    for (int i = 0; i < 60 * 10; ++i) frame();
  }
  /// One frame of a run in its steady state: the egg cannot break on landings and the cloud's
  /// front is held a few units behind it, so the front and its spikes stay in view.
  void frame() {
    if (auto* egg = game::EggControllerScript::Player.get()) {
      if (auto* p = egg->get<game::PlayerScript>()) p->damageBound = 1e9f;
      game::CloudScript::cloud_x = egg->position().x - 5;
      game::CloudScript::acceleration = 0;
    }
    if (auto* bar = game::SkillController::current(); skillEgg && bar) bar->skillClick(0);
    engine->step(1.0f / 60);
  }
  ~Run() {
    engine.reset();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
};

// Frames that spawned nothing must not allocate; frames that spawn pay for their objects.
void measure(benchmark::State& state, Run& run) {
  long frames = 0, quietFrames = 0, quietAllocs = 0, allocs = 0;
  for (auto _ : state) {
    const long a0 = benchsupport::g_allocations.load();
    const auto c0 = run.engine->createdCount();
    run.frame();
    const long a = benchsupport::g_allocations.load() - a0;
    allocs += a;
    ++frames;
    if (run.engine->createdCount() == c0) {
      ++quietFrames;
      quietAllocs += a;
    }
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["allocs_per_frame_without_spawns"] =
      quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0.0;
  state.counters["live_objects"] = run.engine->liveObjectCount();
}

void BM_GrassSceneFrameHeadless(benchmark::State& state) {
  Run run(false);
  measure(state, run);
}
BENCHMARK(BM_GrassSceneFrameHeadless)->Unit(benchmark::kMicrosecond);

// The baseline of the headless frame: Box2D's own step of the same run's world, in the same steady
// state, with the game's iteration counts and step length and nothing of the game around it. The
// egg rolls on for a second of steps, over the course already built.
void BM_GrassSceneBox2dStep(benchmark::State& state) {
  Run run(false);
  auto& physics = run.engine->system<eng::PhysicsWorld>();
  const float dt = run.engine->time.fixedDeltaTime;
  for (auto _ : state)
    physics.world().Step(dt, eng::PhysicsWorld::kVelocityIterations, eng::PhysicsWorld::kPositionIterations);
  state.counters["bodies"] = physics.bodyCount();
}
BENCHMARK(BM_GrassSceneBox2dStep)->Iterations(50)->Unit(benchmark::kMicrosecond);

// The same with the skill bar of egg 6 and its immunity (shield effect included) kept running.
void BM_GrassSceneFrameHeadlessWithLastingSkill(benchmark::State& state) {
  Run run(false, 6);
  measure(state, run);
}
BENCHMARK(BM_GrassSceneFrameHeadlessWithLastingSkill)->Unit(benchmark::kMicrosecond);

void BM_GrassSceneFrameRendered1280x720(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Run run(true);
  auto& r = run.engine->system<eng::Renderer>();
  for (auto _ : state) {
    run.frame();
    r.drawFrame();
    SDL_RenderFlush(r.sdlRenderer());
  }
}
BENCHMARK(BM_GrassSceneFrameRendered1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
