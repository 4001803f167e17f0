// Matchmaker latency with 10,000 open rooms, over real loopback HTTP with keep-alive, against a bare
// cpp-httplib handler that answers a fixed string (the floor any route can reach).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "servers/common/http_setup.h"
#include "servers/matchmaker/matchmaker_service.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Runs one HTTP server on its own thread, with either the bare route or the matchmaker's routes.
// The constructor returns only once the server is running, so clients can connect straight away.
// The service holds on to the store, which is therefore declared before it and destroyed after it.
struct Running {
  explicit Running(bool bare) {
    servers::ServerLimits limits;
    // Every request comes from one loopback address, so the limit per address is switched off with
    // 0.
    limits.addressRate = 0;
    setup = std::make_unique<servers::ServerSetup>(srv, limits);
    if (bare) {
      srv.Get("/bare",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    } else {
      matchmaker::MatchmakerService::Options opt;
      // The rooms advertise ports on which this program starts no game host.
      opt.checkReachability = false;
      store = matchmaker::makeMemoryStore(opt.ttlMs);
      service = std::make_unique<matchmaker::MatchmakerService>(*store, opt);
      service->install(srv);
    }
    // Port 0 lets the system choose a free port. Binding before the thread starts makes the number
    // known to the clients.
    port = servers::bindServer(srv, {"127.0.0.1", 0});
    thread = std::thread([this] { srv.listen_after_bind(); });
    while (!srv.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() makes listen_after_bind return, so the join can finish. Destroying a thread that is
  // still joinable would end the process.
  ~Running() {
    srv.stop();
    thread.join();
  }
  httplib::Server srv;
  std::unique_ptr<servers::ServerSetup> setup;
  std::unique_ptr<matchmaker::RoomStore> store;
  std::unique_ptr<matchmaker::MatchmakerService> service;
  int port = 0;
  std::thread thread;
};

// For i = 1234 the name's first line is "Room 1234" and the port is 7234; ports repeat after 1000
// rooms.
std::string createBody(int i) {
  return json{
      {"name", "Room " + std::to_string(i) + "\n-1\nRaceMode"}, {"capacity", 15}, {"port", 7000 + i % 1000}}
      .dump();
}

// The matchmaker with `kRooms` rooms open, shared by the benchmarks below.
constexpr int kRooms = 10000;
Running& filled(std::vector<std::string>& ids) {
  static Running r(false);
  static std::vector<std::string> made;
  // The library may call a benchmark function more than once, and several share this server, so
  // only the first call pays for the filling.
  if (made.empty()) {
    httplib::Client c("127.0.0.1", r.port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    c.set_tcp_nodelay(true);
    for (int i = 0; i < kRooms; ++i)
      made.push_back(json::parse(c.Post("/rooms", createBody(i), "")->body)["id"]);
  }
  ids = made;
  return r;
}

// Runs `op` once per iteration, timing each call; reports the median and the 99th percentile.
template <class Op>
void timed(benchmark::State& state, Op op) {
  std::vector<double> us;
  // Space set aside up front keeps reallocation out of the loop for up to 100,000 samples.
  us.reserve(100000);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    op();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  // The percentiles are read by rank, so the samples must be sorted: of 5000, the median is at
  // index 2500 and the 99th percentile at 4950.
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_BareHandler(benchmark::State& state) {
  static Running r(true);
  httplib::Client c("127.0.0.1", r.port);
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  timed(state, [&] { benchmark::DoNotOptimize(c.Get("/bare")); });
}
// The handler runs on the server's threads, so the client thread's CPU time would miss it; real
// time covers the whole round trip.
BENCHMARK(BM_BareHandler)->Iterations(5000)->UseRealTime();

void BM_CreateWith10kRooms(benchmark::State& state) {
  std::vector<std::string> ids;
  Running& r = filled(ids);
  httplib::Client c("127.0.0.1", r.port);
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  // Numbering goes on after the last prefilled room, "Room 9999". The new rooms land in the
  // service that the other benchmarks share.
  int i = kRooms;
  timed(state, [&] { benchmark::DoNotOptimize(c.Post("/rooms", createBody(i++), "")); });
}
BENCHMARK(BM_CreateWith10kRooms)->Iterations(3000)->UseRealTime();

void BM_ListWith10kRooms(benchmark::State& state) {
  std::vector<std::string> ids;
  Running& r = filled(ids);
  httplib::Client c("127.0.0.1", r.port);
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  timed(state, [&] { benchmark::DoNotOptimize(c.Get("/rooms?page=0&size=20")); });
}
BENCHMARK(BM_ListWith10kRooms)->Iterations(3000)->UseRealTime();

void BM_ListFilteredWith10kRooms(benchmark::State& state) {
  std::vector<std::string> ids;
  Running& r = filled(ids);
  httplib::Client c("127.0.0.1", r.port);
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  // %20 is an encoded space, so the filter is the name of the last room that filled() creates.
  timed(state, [&] { benchmark::DoNotOptimize(c.Get("/rooms?page=0&size=20&filter=Room%209999")); });
}
BENCHMARK(BM_ListFilteredWith10kRooms)->Iterations(1000)->UseRealTime();

void BM_JoinWith10kRooms(benchmark::State& state) {
  std::vector<std::string> ids;
  Running& r = filled(ids);
  httplib::Client c("127.0.0.1", r.port);
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  // Joins walk through the ids in order, so 3000 iterations reach 3000 different rooms, once each.
  std::size_t i = 0;
  timed(state,
        [&] { benchmark::DoNotOptimize(c.Post("/rooms/" + ids[i++ % ids.size()] + "/join", "", "")); });
}
BENCHMARK(BM_JoinWith10kRooms)->Iterations(3000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
