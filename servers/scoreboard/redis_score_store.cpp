/*
 * Keeps the ranking in Redis so that several server processes can share it. Posts go through one
 * Lua script, which Redis runs atomically, so comparing with the old best, drawing an arrival
 * number and storing score and name cannot interleave with another post. Reads undo the packing:
 * top() fetches the ranking and then the names over one connection, while rank() asks for place
 * and total in one pipeline. Redis error replies become StoreError.
 */
#include "servers/scoreboard/redis_score_store.h"

#include <cmath>

namespace scoreboard {

namespace {

// With score 5, arrival 1 packs to 5 * 2^32 + 4294967294 = 25769803774 and arrival 2 to one less,
// so it ranks lower; dividing by 2^32 and rounding down gives 5 back for both.
constexpr double kArrivalSpan = 4294967296.0;  // 2^32

// KEYS: ranking, names, arrivals. ARGV: member, score, name. Returns 1 when the best changed.
// The cheap comparison first: most posts repeat a best that is already there.
constexpr std::string_view kAddScript = R"(
local old = redis.call('ZSCORE', KEYS[1], ARGV[1])
local score = tonumber(ARGV[2])
if old and math.floor(tonumber(old) / 4294967296) >= score then return 0 end
local arrival = redis.call('INCR', KEYS[3]) % 4294967296
local packed = score * 4294967296 + (4294967295 - arrival)
local changed = redis.call('ZADD', KEYS[1], 'GT', 'CH', string.format('%.0f', packed), ARGV[1])
if changed == 1 then redis.call('HSET', KEYS[2], ARGV[1], ARGV[3]) end
return changed
)";

std::string member(int egg, std::string_view id) {
  std::string m = std::to_string(egg);
  m += ':';
  m += id;
  return m;
}

}  // namespace

RedisScoreStore::RedisScoreStore(const std::string& host, int port, int connections, std::string prefix)
    : host_(host),
      port_(port),
      pool_(host, port, connections),
      ranking_("{" + prefix + "}:ranking"),
      names_("{" + prefix + "}:names"),
      arrivals_("{" + prefix + "}:arrivals") {
  if (!pool_.reachable())
    throw StoreError("redis at " + host + ":" + std::to_string(port) + " does not answer");
}

servers::RedisReply RedisScoreStore::run(const std::vector<std::string_view>& args) {
  auto lease = pool_.take();
  servers::RedisReply r = lease->command(args);
  if (r.isError()) throw StoreError("redis: " + r.str);
  return r;
}

bool RedisScoreStore::addScore(const ScoreEntry& e) {
  const std::string m = member(e.egg, e.uniqueID);
  const std::string score = std::to_string(e.score);
  auto lease = pool_.take();
  auto r = lease->command({"EVALSHA", addSha_, "3", ranking_, names_, arrivals_, m, score, e.name});
  // NOSCRIPT means nothing ran, so sending the script itself cannot record the post twice.
  if (r.isError() && r.str.starts_with("NOSCRIPT"))
    r = lease->command({"EVAL", kAddScript, "3", ranking_, names_, arrivals_, m, score, e.name});
  if (r.isError()) throw StoreError("redis: " + r.str);
  return r.integer == 1;
}

std::vector<ScoreEntry> RedisScoreStore::top(int n) {
  std::vector<ScoreEntry> out;
  // The end of ZREVRANGE is inclusive: n = 0 would ask for 0 to -1, which is the whole set.
  if (n <= 0) return out;
  auto lease = pool_.take();
  auto ranked = lease->command({"ZREVRANGE", ranking_, "0", std::to_string(n - 1), "WITHSCORES"});
  if (ranked.isError()) throw StoreError("redis: " + ranked.str);
  // HMGET without a field is an error, so an empty ranking ends here.
  if (ranked.elements.empty()) return out;
  std::vector<std::string_view> hmget{"HMGET", names_};
  for (size_t i = 0; i + 1 < ranked.elements.size(); i += 2) hmget.push_back(ranked.elements[i].str);
  auto names = lease->command(hmget);
  if (names.isError()) throw StoreError("redis: " + names.str);
  // The reply alternates member and score, so i steps by two while k counts members; k also
  // advances past a skipped member, which keeps the names aligned.
  for (size_t i = 0, k = 0; i + 1 < ranked.elements.size(); i += 2, ++k) {
    const std::string& m = ranked.elements[i].str;
    // The egg is a plain number, so the first colon is the right split even if the device id
    // contains one: 3:a:b is egg 3, device a:b.
    const auto colon = m.find(':');
    if (colon == std::string::npos) continue;  // not one of ours
    ScoreEntry e;
    e.egg = std::stoi(m.substr(0, colon));
    e.uniqueID = m.substr(colon + 1);
    e.score = static_cast<long long>(std::floor(std::stod(ranked.elements[i + 1].str) / kArrivalSpan));
    if (k < names.elements.size()) e.name = names.elements[k].str;
    out.push_back(std::move(e));
  }
  return out;
}

std::optional<RankInfo> RedisScoreStore::rank(std::string_view uniqueID, int egg) {
  const std::string m = member(egg, uniqueID);
  auto lease = pool_.take();
  auto replies = lease->pipeline({{"ZREVRANK", ranking_, m}, {"ZCARD", ranking_}});
  for (auto& r : replies)
    if (r.isError()) throw StoreError("redis: " + r.str);
  if (replies[0].type == servers::RedisReply::Type::Nil) return std::nullopt;
  // ZREVRANK counts from 0, so the best entry's 0 becomes rank 1.
  return RankInfo{replies[0].integer + 1, replies[1].integer};
}

}  // namespace scoreboard
