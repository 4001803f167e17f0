#pragma once
#include <string>

#include "servers/common/redis_client.h"
#include "servers/scoreboard/score_store.h"

namespace scoreboard {

/// The shared store for scaling out: any number of server processes use one Redis. The ranking is
/// one sorted set whose members are "EGG:DEVICE" and whose scores pack the score and the order of
/// arrival into one exact integer (score * 2^32 + (2^32 - 1 - arrival)), so higher scores rank
/// first and, among equal ones, the earlier arrival; ZADD GT keeps only bests. Names live in a
/// hash under the same member. Every key carries the hash tag {prefix}, so the keys sit in one
/// slot and a Redis cluster can serve them with the same scripts.
class RedisScoreStore : public ScoreStore {
 public:
  /// Throws StoreError when Redis does not answer.
  RedisScoreStore(const std::string& host, int port, int connections, std::string prefix = "tumbledown");

  bool addScore(const ScoreEntry& e) override;
  std::vector<ScoreEntry> top(int n) override;
  std::optional<RankInfo> rank(std::string_view uniqueID, int egg) override;
  std::string describe() const override { return "redis://" + host_ + ":" + std::to_string(port_); }

  /// Scores must stay below this for the packed ranking value to be exact.
  static constexpr long long kMaxScore = (1LL << 21) - 1;

 private:
  servers::RedisReply run(const std::vector<std::string_view>& args);

  std::string host_;
  int port_;
  servers::RedisPool pool_;
  std::string ranking_, names_, arrivals_;
  std::string addSha_;  // the add script, loaded once; EVAL again if Redis forgot it
};

}  // namespace scoreboard
