/*
 * Picks the ScoreStore implementation from the URL prefix and opens it, so callers depend on the
 * interface alone. An unknown prefix or malformed address ends in a StoreError.
 */
#include "servers/scoreboard/score_store.h"

#include "servers/common/http_setup.h"
#include "servers/scoreboard/redis_score_store.h"
#include "servers/scoreboard/sqlite_score_store.h"

namespace scoreboard {

std::unique_ptr<ScoreStore> openStore(std::string_view url, int connections) {
  if (url.starts_with("sqlite:")) {
    const std::string path(url.substr(7));
    if (path.empty()) throw StoreError("sqlite: needs a file path (sqlite:PATH)");
    return std::make_unique<SqliteScoreStore>(path);
  }
  if (url.starts_with("redis://")) {
    auto hp = servers::parseHostPort(url.substr(8));
    // Port 0 can be listened on as "any free port", but it is no address to connect to.
    if (!hp || hp->port == 0)
      throw StoreError("redis store needs redis://HOST:PORT, not " + std::string(url));
    return std::make_unique<RedisScoreStore>(hp->host, hp->port, connections);
  }
  throw StoreError("unknown store " + std::string(url) + " (sqlite:PATH or redis://HOST:PORT)");
}

}  // namespace scoreboard
