// The score server under load from a client of our own on loopback: display2.php with 100,000
// stored entries against a bare cpp-httplib handler returning a fixed string (same threads and
// keep-alive), and addscore2.php on SQLite and on Redis behind four server processes.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "servers/common/digest.h"
#include "servers/common/http_setup.h"
#include "servers/common/redis_client.h"
#include "servers/scoreboard/redis_score_store.h"
#include "servers/scoreboard/score_service.h"
#include "servers/scoreboard/server_settings.h"
#include "servers/scoreboard/sqlite_score_store.h"
#include "tests/support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kServerThreads = 8;
// Readers keep a connection each; writers come as many at once as a busy server sees.
constexpr int kReadClients = 8;
constexpr int kWriteClients = 64;

// Outcome of one load() call: wall time of the whole run, latency percentiles over its requests,
// and how many of them failed.
struct LoadResult {
  double seconds = 0;
  double p50Ms = 0, p99Ms = 0;
  int failures = 0;
};

// Sends `total` requests from `clients` keep-alive clients spread over `ports`.
LoadResult load(const std::vector<int>& ports, int clients, int total,
                const std::function<std::string(int)>& target) {
  // One list per client, so the threads record latencies without a lock; they are merged only
  // after the joins.
  std::vector<std::vector<double>> lat(static_cast<size_t>(clients));
  std::atomic<int> next{0}, failures{0}, connected{0};
  std::atomic<bool> go{false};
  Clock::time_point t0;
  std::vector<std::thread> threads;
  for (int t = 0; t < clients; ++t)
    threads.emplace_back([&, t] {
      // Clients take the ports in turn: with four ports, client 5 talks to ports[1].
      httplib::Client c("127.0.0.1", ports[static_cast<size_t>(t) % ports.size()]);
      c.set_keep_alive(true);
      // Targets are sent exactly as `target` built them.
      c.set_url_encode(false);
      // Connect first, untimed: the clock measures kept-alive connections, as behind a balancer
      // (the library's short listen backlog makes a burst of new connections wait for SYN retries).
      c.Get("/display2.php");
      // Counted whether or not the warm-up request succeeded, so a server that answers with errors
      // cannot leave the main thread waiting here.
      ++connected;
      while (!go) std::this_thread::yield();
      // `next` hands each index to exactly one client, so a fast client simply takes more
      // requests. Each client ends on its first index at or past `total`.
      for (int i; (i = next++) < total;) {
        const std::string path = target(i);
        // The path is built before this clock starts, so hashing a score post is not part of its
        // latency, though it does count in the run's total seconds.
        const auto s = Clock::now();
        auto r = c.Get(path.c_str());
        lat[static_cast<size_t>(t)].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - s).count());
        // No response at all counts as a failure, as does any status but 200; the latency above is
        // recorded either way.
        if (!r || r->status != 200) ++failures;
      }
    });
  while (connected < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Taken before the clients are released, so no request can start ahead of the clock.
  t0 = Clock::now();
  go = true;
  for (auto& th : threads) th.join();
  LoadResult out;
  out.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  std::vector<double> all;
  for (auto& v : lat) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  // Picks by position in the sorted list: of 20000 latencies, p50 is the one at index 10000 and
  // p99 the one at index 19800. `total` must be at least 1, or there is nothing to index.
  out.p50Ms = all[all.size() / 2];
  out.p99Ms = all[all.size() * 99 / 100];
  out.failures = failures;
  return out;
}

// Hands the library the time load() measured, which leaves out connecting and thread start. The
// counters are assigned, not added up, so with several iterations the last one would show.
void report(benchmark::State& state, const LoadResult& r, int n) {
  state.SetIterationTime(r.seconds);
  state.counters["req_per_s"] = n / r.seconds;
  state.counters["p50_ms"] = r.p50Ms;
  state.counters["p99_ms"] = r.p99Ms;
  state.counters["failed"] = r.failures;
}

// An in-process server on a free port.
struct InProcess {
  httplib::Server srv;
  int port = 0;
  std::thread thread;
  // Handlers and limits are set on `srv` before this is called. It returns only once the server is
  // running, so `port` is ready for clients.
  void run() {
    port = srv.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { srv.listen_after_bind(); });
    while (!srv.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() makes the listening call return, which lets the thread be joined; a server that was
  // never run has no thread to join.
  ~InProcess() {
    srv.stop();
    if (thread.joinable()) thread.join();
  }
};

servers::ServerLimits benchLimits(int threads = kServerThreads) {
  servers::ServerLimits l;
  l.addressRate = 0;  // one address sends everything here
  l.threads = threads;
  return l;
}

// The secret loaded here is also the one addTarget() signs with in the score benchmarks, so client
// and in-process server agree.
scoreboard::ScoreboardConfig benchConfig() {
  scoreboard::ScoreboardConfig c;
  c.secret = scoreboard::readSecret(scoreboard::defaultSettingsFiles());
  c.deviceRate = 0;
  c.maxScore = scoreboard::RedisScoreStore::kMaxScore;
  return c;
}

// The hash covers name, egg, score and secret run together without separators. Device 27 with
// score 1027 gives name P27 and egg 1, so the hashed text is "P2711027" followed by the secret.
std::string addTarget(const std::string& secret, int device, int score) {
  const std::string id = "bench-" + std::to_string(device), egg = std::to_string(device % 26),
                    s = std::to_string(score);
  return "/addscore2.php?uniqueID=" + id + "&name=P" + std::to_string(device) + "&egg=" + egg +
         "&score=" + s + "&hash=" + servers::md5Hex("P" + std::to_string(device) + egg + s + secret);
}

// The directory is made on the first call and shared by later ones. mkdtemp() rewrites the X's in
// place, hence the writable string.
const std::string& tmpDir() {
  static const std::string d = [] {
    std::string t = (std::filesystem::temp_directory_path() / "tumbledown-bench-XXXXXX").string();
    return std::string(mkdtemp(t.data()));
  }();
  return d;
}

void BM_BareHandler(benchmark::State& state) {
  InProcess s;
  // The server owns the pool it gets from this function, so nothing here deletes it.
  s.srv.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  s.srv.set_keep_alive_max_count(1000);
  s.srv.set_tcp_nodelay(true);
  const std::string fixed(2400, 'x');  // about the size of a 100-entry list
  s.srv.Get("/display2.php",
            [&](const httplib::Request&, httplib::Response& r) { r.set_content(fixed, "text/plain"); });
  s.run();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state)
    report(state, load({s.port}, kReadClients, n, [](int) { return std::string("/display2.php"); }), n);
}

// Filled once and kept for the whole process, so both display runs read the same entries. 7919
// shares no factor with 100000, so the scores are 0 to 99999 shuffled, each used once; entry 13
// gets 102947 % 100000 = 2947.
scoreboard::SqliteScoreStore& store100k() {
  static std::unique_ptr<scoreboard::SqliteScoreStore> store = [] {
    auto st = std::make_unique<scoreboard::SqliteScoreStore>(tmpDir() + "/display.db");
    std::vector<scoreboard::ScoreEntry> entries;
    for (int i = 0; i < 100000; ++i)
      entries.push_back({"P" + std::to_string(i), i % 26, (i * 7919) % 100000, "dev" + std::to_string(i)});
    st->addScores(entries);
    return st;
  }();
  return *store;
}

// range(1): how old a served list may be, ms (0: every request reads the store).
void BM_Display2_100k(benchmark::State& state) {
  InProcess s;
  servers::ServerSetup setup(s.srv, benchLimits());
  auto cfg = benchConfig();
  cfg.listCacheMs = static_cast<int>(state.range(1));
  scoreboard::ScoreService service(s.srv, store100k(), cfg);
  s.run();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state)
    report(state, load({s.port}, kReadClients, n, [](int) { return std::string("/display2.php"); }), n);
}

void BM_AddScore2_Sqlite(benchmark::State& state) {
  auto store =
      std::make_unique<scoreboard::SqliteScoreStore>(tmpDir() + "/add-" + std::to_string(getpid()) + ".db");
  InProcess s;
  // A keep-alive connection occupies a server thread while it lasts, so there are as many threads
  // as writers.
  servers::ServerSetup setup(s.srv, benchLimits(kWriteClients));
  auto cfg = benchConfig();
  scoreboard::ScoreService service(s.srv, *store, cfg);
  s.run();
  const int n = static_cast<int>(state.range(0));
  // Static because a repeated call reopens the same database file: rounds starting again from 1
  // would no longer beat the stored scores. Request 4321 posts 1321 in round 1 and 2321 in round
  // 2.
  static int round = 0;
  for (auto _ : state) {
    ++round;  // every post beats the device's previous best: each one writes
    report(state,
           load({s.port}, kWriteClients, n,
                [&](int i) { return addTarget(cfg.secret, i, round * 1000 + i % 1000); }),
           n);
  }
}

// Any HTTP answer means the server is up, whatever its status. It gives up after 300 tries, each
// with a 100 ms connection timeout and a 10 ms pause after it.
bool waitFor(int port) {
  for (int i = 0; i < 300; ++i) {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(0, 100000);
    if (auto r = c.Get("/display2.php")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void BM_AddScore2_Redis_4Servers(benchmark::State& state) {
  const int redisPort = testsupport::freeLoopbackPort();
  // Snapshots and the append-only file are both off, so Redis works from memory and disk writes do
  // not enter the figures.
  testsupport::ChildProcess redis({"redis-server", "--bind", "127.0.0.1", "--port", std::to_string(redisPort),
                                   "--save", "", "--appendonly", "no"});
  // Declared after `redis`, so the server processes are destroyed before the store they use.
  std::vector<std::unique_ptr<testsupport::ChildProcess>> procs;
  std::vector<int> ports;
  for (int i = 0; i < 4; ++i) ports.push_back(testsupport::freeLoopbackPort());
  // Redis gets time to accept connections before the score servers that depend on it are launched.
  for (int i = 0; i < 300 && !servers::RedisConnection("127.0.0.1", redisPort, 100).ok(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (int p : ports)
    procs.push_back(std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        TD_SCOREBOARD_BIN, "--listen", "127.0.0.1:" + std::to_string(p), "--store",
        "redis://127.0.0.1:" + std::to_string(redisPort), "--address-rate", "0", "--device-rate", "0",
        "--max-score", std::to_string(scoreboard::RedisScoreStore::kMaxScore), "--threads", "16",
        "--redis-connections", "16"}));
  for (int p : ports)
    if (!waitFor(p)) {
      state.SkipWithError("score server processes did not start");
      return;
    }
  const std::string secret = benchConfig().secret;
  const int n = static_cast<int>(state.range(0));
  static int round = 0;
  for (auto _ : state) {
    ++round;
    report(
        state,
        load(ports, kWriteClients, n, [&](int i) { return addTarget(secret, i, round * 1000 + i % 1000); }),
        n);
  }
}

}  // namespace

// One iteration is a whole load of 20000 requests; the fixed count keeps the library from
// repeating it to fill its minimum time.
BENCHMARK(BM_BareHandler)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// The arguments are the number of requests and the list's cache age; the uncached run sends fewer.
BENCHMARK(BM_Display2_100k)
    ->Args({20000, 500})
    ->Args({5000, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddScore2_Sqlite)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddScore2_Redis_4Servers)
    ->Arg(20000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
