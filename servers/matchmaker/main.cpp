// tumbledown-matchmaker: rooms for online races. Hosts create and keep alive their rooms, players
// list and join them. One process keeps rooms in memory; any number share one Redis for scale.
#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include "servers/common/http_setup.h"
#include "servers/matchmaker/matchmaker_service.h"

namespace {
// Set before the handlers are installed, as a signal handler gets no argument through which to
// reach the server.
httplib::Server* gServer = nullptr;
void onSignal(int) {
  if (gServer) gServer->stop();
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tumbledown matchmaker: rooms for online races, over HTTP with JSON bodies"};
  std::string listen = "127.0.0.1:8092", storeUrl = "memory";
  int ttlSeconds = 30, redisConnections = 8;
  bool noReachability = false;
  servers::ServerLimits limits;
  // Set before addServerFlags(), which captures the current values as the defaults shown in the
  // help.
  limits.maxBodyBytes = 2048;
  app.add_option("--listen", listen, "HOST:PORT to serve on (port 0: any free port, printed)")
      ->capture_default_str();
  app.add_option("--store", storeUrl, "memory, or redis://HOST:PORT to share rooms between processes")
      ->capture_default_str();
  app.add_option("--room-ttl", ttlSeconds, "Seconds a room lives after its last heartbeat")
      ->check(CLI::Range(1, 3600))
      ->capture_default_str();
  app.add_option("--redis-connections", redisConnections, "Connections to Redis per process")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  app.add_flag("--no-reachability-check", noReachability,
               "List rooms without checking that the host's game port answers (for hosts behind a proxy)");
  servers::addServerFlags(app, limits);
  // Returns from main() by itself on a bad flag or on --help.
  CLI11_PARSE(app, argc, argv);

  auto at = servers::parseHostPort(listen);
  if (!at) {
    std::fprintf(stderr, "tumbledown-matchmaker: --listen needs HOST:PORT, got \"%s\"\n", listen.c_str());
    return 2;
  }
  std::string error;
  // The LL makes the product 64-bit; the store and the service count in milliseconds and must get
  // the same lifetime.
  auto store = matchmaker::openStore(storeUrl, ttlSeconds * 1000LL, redisConnections, &error);
  if (!store) {
    std::fprintf(stderr, "tumbledown-matchmaker: %s\n", error.c_str());
    return 2;
  }
  matchmaker::MatchmakerService::Options opt;
  opt.ttlMs = ttlSeconds * 1000LL;
  opt.checkReachability = !noReachability;
  opt.probeBindHost = at->host == "localhost" ? "127.0.0.1" : at->host;
  matchmaker::MatchmakerService service(*store, opt);

  httplib::Server server;
  servers::ServerSetup setup(server, limits);
  service.install(server);
  // Binding comes before listening, so a taken port ends the program with 1 and the line printed
  // below shows the real port even for port 0.
  const int port = servers::bindServer(server, *at);
  if (port < 0) {
    std::fprintf(stderr, "tumbledown-matchmaker: cannot listen on %s\n", listen.c_str());
    return 1;
  }
  gServer = &server;
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);
  std::printf("tumbledown-matchmaker: listening on %s:%d, store %s\n", at->host.c_str(), port,
              storeUrl.c_str());
  // Output to a pipe is buffered, so without the flush a program waiting for the port would not
  // see it.
  std::fflush(stdout);

  std::atomic<bool> running{true};
  std::thread sweeper([&] {
    while (running) {
      // Sleeps about a second between sweeps, in steps of 100 ms, so that shutdown need not wait
      // out the whole second.
      for (int i = 0; i < 10 && running; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      service.sweep();
    }
  });
  // Blocks here until onSignal() stops the server.
  server.listen_after_bind();
  // Must come before join(), which would otherwise never return. The join in turn ends the sweeper
  // before `service` and `store`, which it uses, are destroyed.
  running = false;
  sweeper.join();
  return 0;
}
