#pragma once
#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "servers/common/rate_limiter.h"
#include "servers/scoreboard/score_store.h"

namespace scoreboard {

/// What the score server accepts and answers. Every field is a command-line flag.
struct ScoreboardConfig {
  std::string secret;      ///< the shared secret of the add-score digest (11 digits)
  int eggCount = 26;       ///< egg indices 0 .. eggCount-1 exist
  long long minScore = 0;  ///< plausible scores
  long long maxScore = 100000;
  int topN = 100;           ///< entries in the list
  double deviceRate = 0.5;  ///< posts per second per device (0: no limit)
  double deviceBurst = 10;
  int listCacheMs = 500;  ///< how old a served list may be when other processes write
};

/// The score server's routes on a cpp-httplib server:
///   GET /addscore2.php?uniqueID=&name=&egg=&score=&hash=  records a best (signed with the secret)
///   GET /display2.php                                     the list: name;egg;score;id; per entry
///   GET /rank?uniqueID=&egg=                              {"rank":..,"total":..,"betterThan":..}
/// Every request is checked in full before the store sees it; refusals are 4xx with a reason line.
class ScoreService {
 public:
  /// `store` must outlive the server's handlers.
  ScoreService(httplib::Server& server, ScoreStore& store, ScoreboardConfig config);

  /// The list body as display2.php serves it (from the cache when fresh).
  std::string listBody();

 private:
  void addScore(const httplib::Request& req, httplib::Response& res);
  void rank(const httplib::Request& req, httplib::Response& res);

  ScoreStore& store_;
  ScoreboardConfig config_;
  servers::RateLimiter devices_;
  std::mutex cacheMutex_;
  std::shared_ptr<const std::string> cached_;
  std::chrono::steady_clock::time_point cachedAt_;
};

/// Checks one add-score request target ("/addscore2.php?..."), in the order the server makes them.
/// Returns 0 when the request may be stored (filling `out`), else the status to answer with
/// `reason` set.
int checkAddScore(std::string_view target, const ScoreboardConfig& config, ScoreEntry& out,
                  std::string& reason);

}  // namespace scoreboard
