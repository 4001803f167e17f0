/*
 * Stores rooms in Redis, and opens the store a URL asks for. Creating, joining, beating, removing
 * and marking reachable each run as one Lua script, which Redis executes without interleaving
 * other commands, so processes sharing the database cannot act on a stale check. The scripts
 * answer with small integers that the C++ methods turn into outcomes. A room enters the listing
 * set only once it is marked reachable, and its hash lapses by itself when heartbeats stop, so
 * most methods ignore the time they are given.
 */
#include <charconv>

#include "servers/common/redis_client.h"
#include "servers/common/validation.h"
#include "servers/matchmaker/room_store.h"

namespace matchmaker {

namespace {

// Layout: one hash per room ("mm:room:<id>") that expires with its heartbeats, and a sorted set of
// the rooms a listing may show ("mm:listed", public and reachable, scored by creation time). Entries
// of the set whose hash has expired are dropped by the listing that meets them.
constexpr std::string_view kListed = "mm:listed";

// Token comparisons happen inside Redis's Lua, where every string is interned: equality is a pointer
// comparison and takes the same time however much of the token matched.
constexpr std::string_view kCreate = R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'name', ARGV[1], 'players', ARGV[2], 'capacity', ARGV[3], 'public', ARGV[4],
  'address', ARGV[5], 'port', ARGV[6], 'token', ARGV[7], 'reachable', '0', 'created', ARGV[8], 'beat', ARGV[8])
redis.call('PEXPIRE', KEYS[1], ARGV[9])
return 1)";
// Check and increment are one script, so two joins cannot both take the last place: with 3 of 4
// taken, the first makes it 4 and the second gets -2. A missing field reads as false in Lua,
// giving -1. HINCRBY leaves the time to live alone, so joins do not keep a room alive.
constexpr std::string_view kJoin = R"(
local v = redis.call('HMGET', KEYS[1], 'players', 'capacity', 'address', 'port')
if not v[1] then return {-1} end
if tonumber(v[1]) >= tonumber(v[2]) then return {-2} end
redis.call('HINCRBY', KEYS[1], 'players', 1)
return {0, v[3], v[4]})";
// ARGV holds token, players, time to live and current time, in that order. The token is checked
// before anything is written, and the final 0 or 1 is the reachable flag, which cannot be mistaken
// for the refusals -1 and -2.
constexpr std::string_view kHeartbeat = R"(
local t = redis.call('HGET', KEYS[1], 'token')
if not t then return -1 end
if t ~= ARGV[1] then return -2 end
redis.call('HSET', KEYS[1], 'players', ARGV[2], 'beat', ARGV[4])
redis.call('PEXPIRE', KEYS[1], ARGV[3])
return tonumber(redis.call('HGET', KEYS[1], 'reachable')))";
// Deletes the hash and its listing entry together. ARGV[2] has to be the same decimal id that
// kReachable added, or ZREM finds nothing.
constexpr std::string_view kRemove = R"(
local t = redis.call('HGET', KEYS[1], 'token')
if not t then return -1 end
if t ~= ARGV[1] then return -2 end
redis.call('DEL', KEYS[1])
redis.call('ZREM', KEYS[2], ARGV[2])
return 0)";
// The EXISTS test matters: HSET on an expired key would create a fresh hash with one field and no
// time to live. A repeated run for the same room sets the same score again, so it adds no
// duplicate.
constexpr std::string_view kReachable = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
redis.call('HSET', KEYS[1], 'reachable', '1')
if redis.call('HGET', KEYS[1], 'public') == '1' then
  redis.call('ZADD', KEYS[2], redis.call('HGET', KEYS[1], 'created'), ARGV[1])
end
return 0)";

// Listings build the same key from a set member, so the prefix has to change in both places.
std::string roomKey(std::uint64_t id) { return "mm:room:" + std::to_string(id); }

// Gives 0 for text that does not start with a number and for a number out of range, since
// from_chars then leaves v untouched.
long long toInt(const std::string& s) {
  long long v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

class RedisStore final : public RoomStore {
 public:
  RedisStore(const std::string& host, int port, std::int64_t ttlMs, int connections)
      : pool_(host, port, connections), ttlMs_(ttlMs) {}
  bool reachable() { return pool_.reachable(); }

  Outcome create(const Room& r) override {
    const std::string key = roomKey(r.id), players = std::to_string(r.players),
                      cap = std::to_string(r.capacity), port = std::to_string(r.port),
                      created = std::to_string(r.createdMs), ttl = std::to_string(ttlMs_);
    // The values must follow the ARGV order in kCreate, where created fills both the creation and
    // the last beat fields.
    auto rep = pool_.take()->command({"EVAL", kCreate, "1", key, r.name, players, cap, r.isPublic ? "1" : "0",
                                      r.address, port, r.token, created, ttl});
    if (rep.isError()) return Outcome::Unavailable;
    return rep.integer == 1 ? Outcome::Ok : Outcome::Conflict;
  }

  std::optional<Room> get(std::uint64_t id, std::int64_t) override {
    auto rep = pool_.take()->command({"HGETALL", roomKey(id)});
    // HGETALL answers a missing key with an empty array, so an expired room ends here as nullopt.
    if (rep.type != servers::RedisReply::Type::Array || rep.elements.empty()) return std::nullopt;
    Room r;
    r.id = id;
    // The reply alternates field and value. Unknown names are passed over, so a new hash field
    // needs a branch here to reach Room.
    for (std::size_t i = 0; i + 1 < rep.elements.size(); i += 2) {
      const std::string& f = rep.elements[i].str;
      const std::string& v = rep.elements[i + 1].str;
      if (f == "name")
        r.name = v;
      else if (f == "players")
        r.players = static_cast<int>(toInt(v));
      else if (f == "capacity")
        r.capacity = static_cast<int>(toInt(v));
      else if (f == "public")
        r.isPublic = v == "1";
      else if (f == "address")
        r.address = v;
      else if (f == "port")
        r.port = static_cast<int>(toInt(v));
      else if (f == "token")
        r.token = v;
      else if (f == "reachable")
        r.reachable = v == "1";
      else if (f == "created")
        r.createdMs = toInt(v);
      else if (f == "beat")
        r.lastBeatMs = toInt(v);
    }
    if (r.name.empty()) return std::nullopt;  // a hash left half-written by an expiry race
    return r;
  }

  std::optional<std::vector<Room>> list(int page, int size, std::string_view filter, std::int64_t) override {
    auto c = pool_.take();
    std::vector<Room> out;
    long long skip = static_cast<long long>(page) * size;
    constexpr long long kChunk = 64;
    for (long long start = 0;; start += kChunk) {
      // ZRANGE includes both ends, so the first chunk is ranks 0 to 63 and the next 64 to 127.
      const std::string a = std::to_string(start), b = std::to_string(start + kChunk - 1);
      auto ids = c->command({"ZRANGE", kListed, a, b});
      if (ids.isError()) return std::nullopt;
      if (ids.elements.empty()) break;
      std::vector<std::string> keys;
      std::vector<std::vector<std::string_view>> cmds;
      keys.reserve(ids.elements.size());
      for (const auto& e : ids.elements) keys.push_back("mm:room:" + e.str);
      // The commands hold views into keys, so keys is complete before the first view is taken;
      // growing it later could move the strings.
      for (const auto& k : keys) cmds.push_back({"HMGET", k, "name", "players", "capacity"});
      auto reps = c->pipeline(cmds);
      if (reps.size() != keys.size()) return std::nullopt;
      for (std::size_t i = 0; i < reps.size(); ++i) {
        const auto& f = reps[i].elements;
        if (f.size() != 3 || f[0].type == servers::RedisReply::Type::Nil) {
          c->command({"ZREM", kListed, ids.elements[i].str});  // expired
          continue;
        }
        // Only rooms that pass the filter use up skip, so page 1 of size 20 starts at the 21st
        // match.
        if (!filter.empty() && roomTitle(f[0].str).find(filter) == std::string_view::npos) continue;
        if (skip > 0) {
          --skip;
          continue;
        }
        Room r;
        // Members are ids that markReachable wrote with to_string, so stoull gets plain digits.
        r.id = static_cast<std::uint64_t>(std::stoull(ids.elements[i].str));
        r.name = f[0].str;
        r.players = static_cast<int>(toInt(f[1].str));
        r.capacity = static_cast<int>(toInt(f[2].str));
        // Being in the set implies this flag. Address, port and token are not fetched and keep
        // their defaults.
        r.reachable = true;
        out.push_back(std::move(r));
        if (static_cast<int>(out.size()) == size) return out;
      }
      if (static_cast<long long>(ids.elements.size()) < kChunk) break;
    }
    return out;
  }

  Outcome join(std::uint64_t id, std::int64_t, Room* out) override {
    auto rep = pool_.take()->command({"EVAL", kJoin, "1", roomKey(id)});
    if (rep.isError() || rep.elements.empty()) return Outcome::Unavailable;
    if (rep.elements[0].integer == -1) return Outcome::NotFound;
    if (rep.elements[0].integer == -2) return Outcome::Full;
    // Only these three fields are filled, unlike the memory store, which copies the whole room.
    if (out && rep.elements.size() == 3) {
      out->id = id;
      out->address = rep.elements[1].str;
      out->port = static_cast<int>(toInt(rep.elements[2].str));
    }
    return Outcome::Ok;
  }

  Outcome heartbeat(std::uint64_t id, std::string_view token, int players, std::int64_t nowMs,
                    bool* reachable) override {
    const std::string p = std::to_string(players), ttl = std::to_string(ttlMs_), now = std::to_string(nowMs);
    auto rep = pool_.take()->command({"EVAL", kHeartbeat, "1", roomKey(id), token, p, ttl, now});
    if (rep.isError()) return Outcome::Unavailable;
    if (rep.integer == -1) return Outcome::NotFound;
    if (rep.integer == -2) return Outcome::Forbidden;
    if (reachable) *reachable = rep.integer == 1;
    return Outcome::Ok;
  }

  Outcome remove(std::uint64_t id, std::string_view token) override {
    const std::string ids = std::to_string(id);
    auto rep = pool_.take()->command({"EVAL", kRemove, "2", roomKey(id), kListed, token, ids});
    if (rep.isError()) return Outcome::Unavailable;
    if (rep.integer == -1) return Outcome::NotFound;
    if (rep.integer == -2) return Outcome::Forbidden;
    return Outcome::Ok;
  }

  Outcome markReachable(std::uint64_t id, std::int64_t) override {
    const std::string ids = std::to_string(id);
    auto rep = pool_.take()->command({"EVAL", kReachable, "2", roomKey(id), kListed, ids});
    if (rep.isError()) return Outcome::Unavailable;
    return rep.integer == 0 ? Outcome::Ok : Outcome::NotFound;
  }

  void expire(std::int64_t) override {}  // keys carry their own time to live

 private:
  servers::RedisPool pool_;
  std::int64_t ttlMs_;
};

}  // namespace

std::unique_ptr<RoomStore> makeRedisStore(const std::string& host, int port, std::int64_t ttlMs,
                                          int connections) {
  auto s = std::make_unique<RedisStore>(host, port, ttlMs, connections);
  if (!s->reachable()) return nullptr;
  return s;
}

std::unique_ptr<RoomStore> openStore(std::string_view url, std::int64_t ttlMs, int connections,
                                     std::string* error) {
  if (url == "memory") return makeMemoryStore(ttlMs);
  constexpr std::string_view kScheme = "redis://";
  if (url.substr(0, kScheme.size()) == kScheme) {
    std::string_view rest = url.substr(kScheme.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const auto colon = rest.rfind(':');
    const auto port = colon == std::string_view::npos
                          ? std::optional<long long>(6379)
                          : servers::parseDecimal(rest.substr(colon + 1), 1, 65535);
    const std::string host(rest.substr(0, colon));
    if (!port || host.empty()) {
      if (error) *error = "store URL needs redis://HOST:PORT";
      return nullptr;
    }
    auto s = makeRedisStore(host, static_cast<int>(*port), ttlMs, connections);
    if (!s && error) *error = "cannot reach Redis at " + std::string(url);
    return s;
  }
  if (error) *error = "store must be memory or redis://HOST:PORT";
  return nullptr;
}

}  // namespace matchmaker
