/*
 * Sends room requests to an HTTP service as JSON and turns the replies into results for the
 * caller's callbacks. createRoom keeps the id, token and heartbeat interval from its reply; tick
 * and destroyRoom send that id and token back to keep the room alive or remove it. Reply handlers
 * check the shared alive_ flag first, then pass the body through object() and test the fields they
 * use, so a malformed reply to a create, list or join becomes a failure worded by reason().
 */
#include "engine/matchmaking/matchmaker_client.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace eng {

namespace {

using nlohmann::json;

// Accepts an id only as a decimal string. 0 stands for "no id" and covers a JSON number, an empty
// string, a value over 64 bits and trailing text: "42" gives 42, "42x" gives 0 because parsing
// stops before the end.
std::uint64_t parseId(const json& j) {
  if (!j.is_string()) return 0;
  const std::string& s = j.get_ref<const std::string&>();
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() ? v : 0;
}

// A whole number from 0 to INT_MAX, or nothing: get<int>() would wrap a larger one.
std::optional<int> count(const json& j) {
  if (!j.is_number_integer()) return std::nullopt;
  // The parser stores non-negative integers as unsigned. They are compared in that type, since a
  // cast to int64 could turn a huge one negative.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
               ? std::optional<int>(static_cast<int>(v))
               : std::nullopt;
  }
  const auto v = j.get<std::int64_t>();
  return v >= 0 && v <= std::numeric_limits<int>::max() ? std::optional<int>(static_cast<int>(v))
                                                        : std::nullopt;
}

// The service's one-line reason for a refusal. A request that got no answer at all says so in
// words a player can act on; the transport's own text goes to the log.
std::string reason(const HttpRequest& r) {
  if (r.status() >= 400 && !r.body().empty()) {
    std::string b = r.body();
    while (!b.empty() && (b.back() == '\n' || b.back() == '\r')) b.pop_back();
    return b.substr(0, 120);
  }
  if (r.status() == 0) {
    logf("Matchmaker request failed: {}", r.error());
    return "the matchmaker does not answer";
  }
  return r.error().empty() ? "unexpected answer" : r.error();
}

// Parses without exceptions, so bad JSON comes back as discarded. The object check matters because
// callers index by string key, which throws on an array or a number.
std::optional<json> object(const HttpRequest& r) {
  json j = json::parse(r.body(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// Percent-encodes a query value byte by byte, so a filter holding '&' stays one parameter; a space
// (0x20) becomes "%20". The unsigned char keeps c >> 4 within 0 to 15 for UTF-8 bytes above 127.
std::string escape(const std::string& s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

MatchmakerClient::MatchmakerClient(HttpClient& http, std::string baseUrl)
    : http_(http), base_(std::move(baseUrl)), alive_(std::make_shared<bool>(true)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

// Handlers still pending share the flag and return before touching the destroyed client. The
// delete request goes through http_, so the HttpClient must outlive this object.
MatchmakerClient::~MatchmakerClient() {
  *alive_ = false;
  destroyRoom();
}

void MatchmakerClient::createRoom(const std::string& name, int capacity, bool isPublic, int gamePort,
                                  CreateDone done) {
  const json body = {{"name", name}, {"capacity", capacity}, {"public", isPublic}, {"port", gamePort}};
  http_.send(HttpMethod::Post, base_ + "/rooms", body.dump(),
             [this, alive = alive_, done = std::move(done)](const HttpRequest& r) {
               if (!*alive) return;
               auto j = r.ok() ? object(r) : std::nullopt;
               // Indexing a missing key of a non-const json yields null, so an absent id or token
               // fails these checks instead of throwing.
               const std::uint64_t id = j ? parseId((*j)["id"]) : 0;
               if (!j || id == 0 || !(*j)["token"].is_string()) {
                 if (done) done(false, reason(r), 0);
                 return;
               }
               roomId_ = id;
               token_ = (*j)["token"].get<std::string>();
               // A missing or invalid interval keeps the current one, and 0 is raised to 1 second
               // so that tick does not beat on every frame.
               if (const auto every = count((*j)["heartbeat"])) heartbeatEvery_ = std::max<double>(1, *every);
               nextBeat_ = 0;  // the first tick beats: it also asks whether the probe was answered
               reachable_ = roomLost_ = false;
               if (done) done(true, {}, id);
             });
}

void MatchmakerClient::listRooms(int page, int size, const std::string& filter, ListDone done) {
  const std::string url = base_ + "/rooms?page=" + std::to_string(page) + "&size=" + std::to_string(size) +
                          "&filter=" + escape(filter);
  http_.get(url, [alive = alive_, done = std::move(done)](const HttpRequest& r) {
    if (!*alive || !done) return;
    std::vector<MatchInfo> rooms;
    auto j = r.ok() ? object(r) : std::nullopt;
    // An empty array is a success with no rooms; a missing one is a failure.
    if (!j || !(*j)["rooms"].is_array()) return done(false, reason(r), rooms);
    for (const json& e : (*j)["rooms"]) {
      // A record this client cannot use is skipped, never guessed at (value() throws on anything
      // but an object).
      if (!e.is_object()) continue;
      MatchInfo m;
      m.networkId = parseId(e.value("id", json()));
      const auto players = count(e.value("players", json())), capacity = count(e.value("capacity", json()));
      if (m.networkId == 0 || !e.value("name", json()).is_string() || !players || !capacity) continue;
      m.name = e["name"].get<std::string>();
      m.currentSize = *players;
      m.maxSize = *capacity;
      rooms.push_back(std::move(m));
    }
    done(true, {}, rooms);
  });
}

void MatchmakerClient::joinRoom(std::uint64_t networkId, JoinDone done) {
  http_.send(HttpMethod::Post, base_ + "/rooms/" + std::to_string(networkId) + "/join", "{}",
             [alive = alive_, done = std::move(done)](const HttpRequest& r) {
               if (!*alive || !done) return;
               auto j = r.ok() ? object(r) : std::nullopt;
               MatchAddress at;
               if (j && (*j)["address"].is_string()) {
                 at.address = (*j)["address"].get<std::string>();
                 at.port = count((*j)["port"]).value_or(0);  // 2^32 + 1 must not read as port 1
               }
               // A missing or out-of-range port has become 0 by now and fails here, even when the
               // address was good.
               if (at.address.empty() || at.port <= 0 || at.port > 65535) {
                 const std::string why = r.status() == 409 ? "The room is full" : reason(r);
                 return done(false, why, at);
               }
               done(true, {}, at);
             });
}

void MatchmakerClient::destroyRoom() {
  if (roomId_ == 0) return;
  // Sent without waiting: the room also expires by itself when its heartbeats stop.
  http_.send(HttpMethod::Delete, base_ + "/rooms/" + std::to_string(roomId_), json{{"token", token_}}.dump(),
             {});
  // Forgetting the id at once stops tick and makes a late heartbeat reply for this room fail its
  // room check.
  roomId_ = 0;
  token_.clear();
}

// Keeps at most one heartbeat in flight and counts the next from the moment of sending: with a 5
// second interval, a beat at 12 makes the next due at 17, whether or not it succeeds.
void MatchmakerClient::tick(double now, int players) {
  if (roomId_ == 0 || beatInFlight_ || now < nextBeat_) return;
  nextBeat_ = now + heartbeatEvery_;
  beatInFlight_ = true;
  const json body = {{"token", token_}, {"players", players}};
  http_.send(HttpMethod::Post, base_ + "/rooms/" + std::to_string(roomId_) + "/heartbeat", body.dump(),
             [this, alive = alive_, room = roomId_](const HttpRequest& r) {
               if (!*alive) return;
               // Cleared before the room check, or a late reply for a removed room would block the
               // next room's heartbeats for good.
               beatInFlight_ = false;
               if (room != roomId_) return;
               // Other failures, such as no answer, leave both flags unchanged, and a later tick
               // tries again.
               if (r.status() == 404 || r.status() == 403) {
                 roomLost_ = true;
                 logf("Matchmaker lost the room: {}", reason(r));
                 return;
               }
               if (auto j = r.ok() ? object(r) : std::nullopt; j && (*j)["reachable"].is_boolean())
                 reachable_ = (*j)["reachable"].get<bool>();
             });
}

}  // namespace eng
