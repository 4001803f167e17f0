// A headless frame of the run scene in steady state, with the cloud and its spikes in view.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/alloc_counter.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_system.h"
#include "game/run/autoplay.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/world/cloud_script.h"
#include "game/scenes/game_setup.h"

namespace {

struct Run {
  std::string dir;
  std::unique_ptr<eng::Prefs> prefs;
  std::unique_ptr<eng::Engine> engine;
  explicit Run(bool render) {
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
    engine->loadScene("GrassScene");
    // The egg is kept alive (immune) so the run stays in its steady state, and the cloud is held
    // right behind it so that it and its spikes are in view.
    for (int i = 0; i < 60 * 20; ++i) {
      if (auto* egg = game::EggControllerScript::Player.get())
        if (auto* p = egg->get<game::PlayerScript>()) {
          p->immune = true;
          p->immuneTime = 1000;
        }
      engine->step(1.0f / 60);
    }
  }
  ~Run() {
    engine.reset();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_GrassSceneFrameHeadless(benchmark::State& state) {
  Run run(false);
  const long before = benchsupport::g_allocations.load();
  long frames = 0;
  for (auto _ : state) {
    run.engine->step(1.0f / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(benchsupport::g_allocations.load() - before) / static_cast<double>(frames);
  state.counters["live_objects"] = run.engine->liveObjectCount();
}
BENCHMARK(BM_GrassSceneFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_GrassSceneFrameRendered1280x720(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Run run(true);
  auto& r = run.engine->system<eng::Renderer>();
  for (auto _ : state) {
    run.engine->step(1.0f / 60);
    r.drawFrame();
  }
}
BENCHMARK(BM_GrassSceneFrameRendered1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
