// Start-up to the first rendered frame (art generation included), against a bare SDL program that
// opens a window and presents one frame. Both run as child processes with the dummy video driver.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
#ifndef SETTLE_MS
#define SETTLE_MS 300
#endif

std::string binDir() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

double runOnce(std::vector<std::string> args) {
  // What the launch before left to the system (its files' writeback, freed memory) is given time to
  // settle, so that a launch pays for itself only.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&fa);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<std::string> screenshotLaunch(const std::string& dir) {
  return {binDir() + "/../app/tumbledown",
          "--screenshot",
          dir + "/first.png",
          "--frames",
          "1",
          "--profile-dir",
          dir,
          "--seed",
          "1"};
}

// A launch as every one after a player's first: the profile exists. It is made by one untimed launch
// before the timed ones; the first launch, which also makes the profile, is the row below. (The
// repetitions used to start from no profile, so one launch in ten of this row made one.)
// The bare SDL program is launched beside each game launch, in turn first and second, and the
// row's counters compare the two: the machine this runs on is shared and its speed drifts within
// seconds, which a ratio of two rows measured one after the other takes for the game's.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "td-startup").string();
  const std::vector<std::string> bare = {binDir() + "/sdl_bare_frame"};
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  runOnce(screenshotLaunch(dir));
  std::vector<double> game, beside;
  for (auto _ : state) {
    const bool bareFirst = game.size() % 2 == 1;
    if (bareFirst) beside.push_back(runOnce(bare));
    game.push_back(runOnce(screenshotLaunch(dir)));
    if (!bareFirst) beside.push_back(runOnce(bare));
    state.SetIterationTime(game.back());
  }
  state.counters["bare_ms"] = median(beside) * 1e3;
  state.counters["vs_bare"] = median(game) / median(beside);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A player's first launch: the profile's database and device identifier are made, and synced.
void BM_FirstLaunchWithANewProfile(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "td-startup-new").string();
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    state.SetIterationTime(runOnce(screenshotLaunch(dir)));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstLaunchWithANewProfile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareSdlFirstFrame(benchmark::State& state) {
  const std::string bare = binDir() + "/sdl_bare_frame";
  for (auto _ : state) state.SetIterationTime(runOnce({bare}));
}
BENCHMARK(BM_BareSdlFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
