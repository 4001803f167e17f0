// A frame of the leaderboard while it scrolls through N rows (step and software render) against a
// frame of the main menu, and the rebuild of N rows when a list arrives.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "game/leaderboard/hs_controller.h"
#include "game/leaderboard/leaderboard_controller.h"
#include "game/scenes/game_setup.h"

namespace {

// Makes n rows of four fields, each field closed by a semicolon, and has HSController::splitList
// cut them up. Row 27 is "Player 27;1;9973;dev27;": the second field wraps at 26 and the third
// falls by one per row.
std::vector<std::string> list(int n) {
  std::string body;
  for (int i = 0; i < n; ++i)
    body += "Player " + std::to_string(i) + ";" + std::to_string(i % 26) + ";" + std::to_string(10000 - i) +
            ";dev" + std::to_string(i) + ";";
  return game::HSController::splitList(body);
}

struct LeaderboardBench {
  explicit LeaderboardBench(const char* scene = "Leaderboard") {
    // The last argument 0 leaves a driver already set in the environment in force.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    eng::setConsoleLog(false);
    std::string t = (std::filesystem::temp_directory_path() / "tumbledown-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside t itself, so it needs the writable buffer, and dir keeps a
    // copy of the result.
    dir = mkdtemp(t.data());
    prefs = std::make_unique<eng::Prefs>(dir + "/profile.db");
    eng::Prefs::setCurrent(prefs.get());
    game::loadGameContent();
    game::HSController::settings.host = "127.0.0.1:1";  // nothing there: fetches fail at once
    engine = std::make_unique<eng::Engine>();
    game::registerScenes(*engine);
    engine->system<eng::UISystem>();
    ok = engine->system<eng::Renderer>().open({.windowed = false, .width = 1280, .height = 720});
    engine->loadSceneNow(scene);
    engine->step(1 / 60.f);
  }
  // The order matters: the engine goes while its prefs are still current, the current pointer is
  // cleared before the prefs it points to are freed, and the directory goes last because the
  // database lies in it.
  ~LeaderboardBench() {
    engine.reset();
    eng::Prefs::setCurrent(nullptr);
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  std::unique_ptr<eng::Prefs> prefs;
  std::unique_ptr<eng::Engine> engine;
  bool ok = false;
};

void BM_LeaderboardScrollFrame(benchmark::State& state) {
  LeaderboardBench b;
  if (!b.ok) {
    state.SkipWithError("no software renderer");
    return;
  }
  game::HSController::Instance()->onlineHighscore = list(static_cast<int>(state.range(0)));
  game::LeaderboardController::Instance()->getScrollEntrys();
  // This untimed step frees the rows that the rebuild replaced, so the first measured frame does
  // not pay for them.
  b.engine->step(1 / 60.f);
  auto* view = b.engine->find("Scroll View")->get<eng::ScrollView>();
  float dir = 1;
  for (auto _ : state) {
    view->scrollBy(dir * 12);
    // The direction turns only once an end has been passed: with maxScroll() at 100, a position of
    // exactly 100 still moves on.
    if (view->scrollPosition > view->maxScroll() || view->scrollPosition < 0) dir = -dir;
    b.engine->step(1 / 60.f);
    b.engine->system<eng::Renderer>().render();
  }
}

// The baseline: a frame of the main menu, the same screen kit without a list.
void BM_MainMenuFrame(benchmark::State& state) {
  LeaderboardBench b("MainMenu");
  if (!b.ok) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) {
    b.engine->step(1 / 60.f);
    b.engine->system<eng::Renderer>().render();
  }
}

// Builds rows from the same list in each iteration. The step belongs in the timed loop, since
// without it the replaced rows would pile up. Nothing is rendered here, so ok is not consulted.
void BM_LeaderboardRebuild(benchmark::State& state) {
  LeaderboardBench b;
  game::HSController::Instance()->onlineHighscore = list(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    game::LeaderboardController::Instance()->getScrollEntrys();
    b.engine->step(1 / 60.f);  // frees the old rows
  }
}

}  // namespace

BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond);
// Arg 0 generates no rows, which gives the screen's own cost to subtract from the 100 and 300
// figures.
BENCHMARK(BM_LeaderboardScrollFrame)->Arg(0)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaderboardRebuild)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
