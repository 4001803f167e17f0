// The profile's hot operations: the integrity check, a coin change with its durable write, and loading.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/profile/check_script.h"
#include "game/profile/constants.h"
#include "game/scenes/game_setup.h"

namespace {

std::string freshDir() {
  std::string t = (std::filesystem::temp_directory_path() / "td-bench-XXXXXX").string();
  return mkdtemp(t.data());
}

// One launch of the profile in this process (the first call loads; later ones only check).
struct Profile {
  std::string dir = freshDir();
  eng::Prefs prefs{dir + "/profile.db"};
  eng::Engine engine;
  Profile() {
    eng::setConsoleLog(false);
    eng::Prefs::setCurrent(&prefs);
    game::loadGameContent();
    game::registerScenes(engine);
    engine.loadSceneNow("MainMenu");
  }
  ~Profile() { std::filesystem::remove_all(dir); }
};

Profile& profile() {
  static Profile p;
  return p;
}

void BM_Check26Eggs(benchmark::State& state) {
  profile();
  for (auto _ : state) benchmark::DoNotOptimize(game::CheckScript::CHECK());
  state.counters["eggs"] = game::Constants::eggNo;
}
BENCHMARK(BM_Check26Eggs)->Unit(benchmark::kMicrosecond);

void BM_ChangeCoinsDurable(benchmark::State& state) {
  profile();
  for (auto _ : state) game::Constants::ChangeCoins(1);
}
BENCHMARK(BM_ChangeCoinsDurable)->Unit(benchmark::kMicrosecond);

// Loads run in a forked child each, since the profile is loaded once per launch; the child
// reports its load time through a pipe.
double timedLoadInChild(const std::string& dir) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    eng::setConsoleLog(false);
    eng::Prefs prefs(dir + "/profile.db");
    eng::Prefs::setCurrent(&prefs);
    game::loadGameContent();
    eng::Engine engine;
    game::registerScenes(engine);
    const auto t0 = std::chrono::steady_clock::now();
    engine.loadSceneNow("MainMenu");
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    if (write(fds[1], &us, sizeof us) != sizeof us) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  double us = -1;
  if (read(fds[0], &us, sizeof us) != sizeof us) us = -1;
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return us;
}

void BM_ProfileLoad(benchmark::State& state) {
  const bool first = state.range(0) == 0;
  const std::string dir = freshDir();
  if (!first) timedLoadInChild(dir);  // set the profile up once
  for (auto _ : state) {
    if (first) std::filesystem::remove_all(dir), std::filesystem::create_directories(dir);
    const double us = timedLoadInChild(dir);
    state.SetIterationTime(us / 1e6);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProfileLoad)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"later"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
