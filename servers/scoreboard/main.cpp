// tumbledown-scoreboard: the score server the game posts its best scores to.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "servers/common/http_setup.h"
#include "servers/scoreboard/redis_score_store.h"
#include "servers/scoreboard/score_service.h"
#include "servers/scoreboard/server_settings.h"
#include "settings/settings_file.h"

namespace {

// An empty base falls back to the working directory and gives sqlite:./scoreboard.db; a base of
// /data gives sqlite:/data/tumbledown/scoreboard.db.
std::string defaultStore() {
  const std::string base = settings::xdgBaseDir("XDG_DATA_HOME", ".local/share");
  return "sqlite:" + (base.empty() ? std::string(".") : base + "/tumbledown") + "/scoreboard.db";
}

}  // namespace

// Options, secret, store and port are tried in that order before serving starts. Exit status 2
// means unusable options or settings, 1 a store, port or serving failure, 0 a normal stop;
// CLI11_PARSE returns its own status for --help and parse errors.
int main(int argc, char** argv) {
  CLI::App app{
      "tumbledown-scoreboard: keeps every device's best score per egg and serves the list.\n"
      "Routes: GET /addscore2.php?uniqueID=&name=&egg=&score=&hash= (hash = MD5 of name, egg, score and\n"
      "the shared secret), GET /display2.php (name;egg;score;uniqueID; per entry, best first),\n"
      "GET /rank?uniqueID=&egg= (JSON rank, total and share beaten)."};
  std::string listen = "127.0.0.1:8642";
  std::string store = defaultStore();
  std::string settingsFile;
  int connections = 8;
  scoreboard::ScoreboardConfig cfg;
  servers::ServerLimits limits;
  app.add_option("--listen", listen, "Address to serve on, HOST:PORT (port 0: any free port)")
      ->capture_default_str();
  app.add_option("--store", store,
                 "Where scores live: sqlite:PATH (one durable file) or redis://HOST:PORT (shared)")
      ->capture_default_str();
  app.add_option("--settings", settingsFile,
                 "Settings file with the [score_server] secret (default: the game's settings files)");
  app.add_option("--egg-count", cfg.eggCount, "Eggs in the catalogue: egg indices 0 to N-1 are accepted")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  app.add_option("--min-score", cfg.minScore, "Lowest plausible score")->capture_default_str();
  // The upper limit holds for SQLite too: above 2097151 (2^21 - 1) the Redis store's packed
  // ranking value would no longer fit a double exactly.
  app.add_option("--max-score", cfg.maxScore, "Highest plausible score")
      ->check(CLI::Range(0LL, scoreboard::RedisScoreStore::kMaxScore))
      ->capture_default_str();
  app.add_option("--top", cfg.topN, "Entries served by display2.php")
      ->check(CLI::Range(1, 10000))
      ->capture_default_str();
  app.add_option("--device-rate", cfg.deviceRate, "Posts per second allowed per device (0: no limit)")
      ->check(servers::finiteRange(0, 1e6, "0 to 1000000"))
      ->capture_default_str();
  app.add_option("--device-burst", cfg.deviceBurst, "Burst of posts allowed per device")
      ->check(servers::finiteRange(1, 1e6, "1 to 1000000"))
      ->capture_default_str();
  app.add_option("--list-cache-ms", cfg.listCacheMs,
                 "How old a served list may be, ms (posts to this process refresh it at once)")
      ->check(CLI::Range(0, 60000))
      ->capture_default_str();
  app.add_option("--redis-connections", connections, "Connections to Redis kept by this process")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  servers::addServerFlags(app, limits);
  CLI11_PARSE(app, argc, argv);

  const auto at = servers::parseHostPort(listen);
  if (!at) {
    std::fprintf(stderr, "tumbledown-scoreboard: --listen needs HOST:PORT, not %s\n", listen.c_str());
    return 2;
  }
  // The parser checks options one at a time, so the pair is compared here; crossed limits would
  // make checkAddScore refuse every score.
  if (cfg.minScore > cfg.maxScore) {
    std::fprintf(stderr, "tumbledown-scoreboard: --min-score is above --max-score\n");
    return 2;
  }
  // A --settings file replaces the default files rather than adding to them.
  try {
    cfg.secret = scoreboard::readSecret(settingsFile.empty() ? scoreboard::defaultSettingsFiles()
                                                             : std::vector<std::string>{settingsFile});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tumbledown-scoreboard: %s\n", e.what());
    return 2;
  }
  // SQLite creates the database file but not its directory. The error code is not examined here:
  // if the directory cannot be made, opening the store below fails and reports it.
  if (store.starts_with("sqlite:")) {
    std::error_code ec;
    const auto dir = std::filesystem::path(store.substr(7)).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  }

  // SIGINT and SIGTERM stop the server cleanly: one thread waits for them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit this mask, so it must be set before the store, the server or the stopper can
  // start one. A thread with the signals unblocked could take SIGTERM by its default action and
  // end the process without a clean stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<scoreboard::ScoreStore> scores;
  try {
    scores = scoreboard::openStore(store, connections);
  } catch (const scoreboard::StoreError& e) {
    std::fprintf(stderr, "tumbledown-scoreboard: %s\n", e.what());
    return 1;
  }
  httplib::Server server;
  servers::ServerSetup setup(server, limits);
  scoreboard::ScoreService service(server, *scores, cfg);
  // Binding comes before the stopper thread starts, so a failure can simply return; destroying a
  // joinable std::thread would terminate the program.
  const int port = servers::bindServer(server, *at);
  if (port < 0) {
    std::fprintf(stderr, "tumbledown-scoreboard: cannot listen on %s\n", listen.c_str());
    return 1;
  }
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
  });
  std::printf("tumbledown-scoreboard: listening on http://%s:%d, store %s\n", at->host.c_str(), port,
              scores->describe().c_str());
  // Output to a pipe or file is block-buffered, so without the flush a program waiting for this
  // line would not see it while the server runs.
  std::fflush(stdout);
  const bool ok = server.listen_after_bind();
  // The thread uses stopSignals and server by reference, so it must be joined before main's locals
  // go away.
  if (stopper.joinable()) {
    pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the waiter if the server stopped by itself
    stopper.join();
  }
  std::printf("tumbledown-scoreboard: stopped\n");
  return ok ? 0 : 1;
}
