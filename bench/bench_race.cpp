// A full room racing, as programs on loopback: a matchmaker, a host that races too and 14 bots
// (15 connections), every one a headless release build at real time with --stats. Measured over
// the last ten seconds of about twenty of racing (every bot has begun, the course grows with
// the leaders, floor pieces and yolk sites made on every peer):
// - each bot's bytes per second up and down (ENet's bytes, its headers included; UDP and IP not);
// - the host's frame against the frame of a single-player run (the same binary, --autoplay, the
//   same egg) running beside the race, from the last --stats line of each (600 frames): the mean
//   step (the goal's figure: the network's work comes every few frames, which a median would hide),
//   the median step, and the process's CPU time per frame (which also counts the loop outside the
//   step).
// The benchmark's time is the host's mean frame; the figures are counters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace {

std::string binDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

std::string slurp(const std::string& file) {
  std::string s;
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

std::vector<std::string> lines(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    if (log.compare(at, prefix.size(), prefix) == 0) out.push_back(log.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

struct Totals {
  double sent = 0, received = 0, seconds = 0;
};
/// The cumulative totals of a "net: connection ..." line: "(S B sent, R B received in T s)".
bool totals(const std::string& line, Totals& t) {
  const auto open = line.rfind('(');
  return open != std::string::npos &&
         std::sscanf(line.c_str() + open, "(%lf B sent, %lf B received in %lf s)", &t.sent, &t.received,
                     &t.seconds) == 3;
}

struct FrameFigures {
  double median = -1, mean = -1, cpu = -1;  // microseconds
};
/// The figures of the last "stats: frame time median ..." line of a log (-1 where missing).
FrameFigures lastFrameFigures(const std::string& log) {
  const auto ls = lines(log, "stats: frame time median ");
  FrameFigures f;
  double p99 = 0;
  int frames = 0;
  if (!ls.empty())
    std::sscanf(
        ls.back().c_str(),
        "stats: frame time median %lf us, 99th percentile %lf us over %d frames, mean %lf us, cpu %lf",
        &f.median, &p99, &frames, &f.mean, &f.cpu);
  return f;
}

void BM_RaceOfFifteen(benchmark::State& state) {
  const int bots = 14;
  const std::string game = binDir() + "/../app/tumbledown";
  const std::string mmBin = binDir() + "/../servers/matchmaker/tumbledown-matchmaker";
  for (auto _ : state) {
    std::string t = (std::filesystem::temp_directory_path() / "td-bench-race-XXXXXX").string();
    const std::string dir = mkdtemp(t.data());
    {
      const int port = testsupport::freeLoopbackPort();
      const std::string mm = "127.0.0.1:" + std::to_string(port);
      // Every player of this room comes from one address and keeps its connection open: the
      // service gets a worker for each and no limit per address.
      testsupport::ChildProcess matchmaker({mmBin, "--listen", mm, "--threads", "32", "--address-rate", "0"},
                                           dir + "/mm.log");
      if (!testsupport::waitForPort(port, std::chrono::seconds(10))) {
        state.SkipWithError("the matchmaker did not start");
        break;
      }
      auto player = [&](const std::string& who, std::vector<std::string> more) {
        std::vector<std::string> a = {game,           "--headless", "--profile-dir", dir + "/" + who,
                                      "--matchmaker", mm,           "--stats",       "--autoplay",
                                      "--egg",        "23",         "--player-name", who};
        a.insert(a.end(), more.begin(), more.end());
        return std::make_unique<testsupport::ChildProcess>(a, dir + "/" + who + ".log");
      };
      std::vector<std::unique_ptr<testsupport::ChildProcess>> procs;
      // Nobody reaches the length: the race goes on for as long as it is measured.
      procs.push_back(player("Host", {"--online", "host", "--room-title", "Bench Cup", "--mode", "RaceMode",
                                      "--race-length", "100000", "--match-size", "15"}));
      for (int i = 0; i < bots; ++i)
        procs.push_back(player("Bot" + std::to_string(i), {"--online", "join", "--room-name", "Bench Cup"}));

      auto allBegun = [&] {
        for (int i = 0; i < bots; ++i)
          if (slurp(dir + "/Bot" + std::to_string(i) + ".log").find("Autoplay presses Begin") ==
              std::string::npos)
            return false;
        return true;
      };
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
      while (!allBegun() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (!allBegun()) {
        state.SkipWithError("not every bot began its race");
        break;
      }
      // The single-player frame, beside the race and under the same load.
      auto single = std::make_unique<testsupport::ChildProcess>(
          std::vector<std::string>{game, "--headless", "--profile-dir", dir + "/Single", "--stats",
                                   "--autoplay", "--egg", "23", "--pace", "1", "--runs", "1000"},
          dir + "/Single.log");
      std::this_thread::sleep_for(std::chrono::seconds(21));

      double up = 0, down = 0;
      int measured = 0;
      for (int i = 0; i < bots; ++i) {
        const auto ls = lines(slurp(dir + "/Bot" + std::to_string(i) + ".log"), "net: connection ");
        Totals a, b;
        if (ls.size() < 2 || !totals(ls[ls.size() - 2], a) || !totals(ls.back(), b) || b.seconds <= a.seconds)
          continue;
        up += (b.sent - a.sent) / (b.seconds - a.seconds);
        down += (b.received - a.received) / (b.seconds - a.seconds);
        ++measured;
      }
      const FrameFigures host = lastFrameFigures(slurp(dir + "/Host.log"));
      const FrameFigures alone = lastFrameFigures(slurp(dir + "/Single.log"));
      if (measured < bots || host.mean < 0 || host.cpu < 0 || alone.mean <= 0 || alone.median <= 0 ||
          alone.cpu <= 0) {
        state.SkipWithError("a figure is missing from the logs");
        break;
      }
      state.SetIterationTime(host.mean * 1e-6);
      state.counters["up_B_per_s"] = up / measured;
      state.counters["down_B_per_s"] = down / measured;
      state.counters["host_frame_us"] = host.mean;
      state.counters["single_frame_us"] = alone.mean;
      state.counters["host_vs_single"] = host.mean / alone.mean;
      state.counters["host_median_us"] = host.median;
      state.counters["single_median_us"] = alone.median;
      state.counters["host_vs_single_median"] = host.median / alone.median;
      state.counters["host_cpu_us"] = host.cpu;
      state.counters["single_cpu_us"] = alone.cpu;
      state.counters["host_vs_single_cpu"] = host.cpu / alone.cpu;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}
// About 50 s a repetition (the race's 25 s countdown, then 20 s of racing).
BENCHMARK(BM_RaceOfFifteen)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
