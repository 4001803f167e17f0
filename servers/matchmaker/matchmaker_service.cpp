/*
 * Answers the HTTP requests for race rooms, keeping the rooms themselves in a RoomStore. Each
 * handler checks its input first, makes its change in the store and maps the Outcome to a status
 * code. create() hands out a random token that heartbeat() and remove() require later. With the
 * reachability check on, create() and heartbeat() ask the prober to try the host's port, and its
 * callback marks the room in the store. Time comes from `opt_.nowMs`, and sweep() has to be called
 * regularly from outside to expire rooms.
 */
#include "servers/matchmaker/matchmaker_service.h"

#include <openssl/rand.h>

#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>

#include "servers/common/http_setup.h"
#include "servers/common/validation.h"

namespace matchmaker {

namespace {

using nlohmann::json;

// Accepts an id only as std::to_string writes it: no sign, no leading zero, at most the 20 digits
// of a 64-bit number. from_chars reports a 20-digit value that is too large. Refusing a first '0'
// also rules out id 0, which randomId() uses for failure.
std::optional<std::uint64_t> parseId(std::string_view s) {
  if (s.empty() || s.size() > 20 || s[0] == '0') return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Matches what randomHex(16) makes: 16 bytes, two digits each.
bool isToken(std::string_view t) { return servers::isLowerHex(t, 32); }

// Gives twice `bytes` digits from OpenSSL's random generator, or an empty string if it fails,
// which create() checks.
std::string randomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Draws again on 0, so that a returned 0 can only mean the generator failed.
std::uint64_t randomId() {
  std::uint64_t id = 0;
  while (id == 0)
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&id), sizeof id) != 1) return 0;
  return id;
}

// A body that is a JSON object, or nullopt.
std::optional<json> objectBody(const httplib::Request& req) {
  // The false turns exceptions off: bad JSON comes back as a discarded value and ends in a 400,
  // not in the 500 of the exception handler.
  json j = json::parse(req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// An integer field within [lo, hi], or nullopt (missing, another type, out of range).
std::optional<int> intField(const json& j, const char* key, int lo, int hi) {
  auto it = j.find(key);
  // Goes by the JSON type, so 3.0 and "3" are refused as well as a missing field.
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  const auto v = it->get<long long>();
  if (v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

void sendJson(httplib::Response& res, int status, const json& j) {
  res.status = status;
  res.set_content(j.dump(), "application/json");
}

// Answers 503 and returns true when the store could not be used; the caller then returns at once,
// with the response complete.
bool storeFailed(Outcome o, httplib::Response& res) {
  if (o != Outcome::Unavailable) return false;
  servers::answer(res, 503, "room store unavailable");
  return true;
}

}  // namespace

MatchmakerService::MatchmakerService(RoomStore& store, Options options)
    : store_(store), opt_(std::move(options)) {
  // Uses wall-clock time, counted from the same epoch in every process, so that processes sharing
  // one store can compare their times. A clock set by the caller is kept.
  if (!opt_.nowMs)
    opt_.nowMs = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  if (opt_.checkReachability)
    prober_ = std::make_unique<ReachabilityProber>(
        opt_.probeBindHost, [this](std::uint64_t id) { store_.markReachable(id, opt_.nowMs()); });
}

void MatchmakerService::install(httplib::Server& s) {
  s.Post("/rooms", [this](const auto& q, auto& r) { create(q, r); });
  s.Get("/rooms", [this](const auto& q, auto& r) { list(q, r); });
  // The group matches one path segment of any characters; handlers read it as `matches[1]` and
  // parseId() decides whether it is an id.
  s.Get(R"(/rooms/([^/]+))", [this](const auto& q, auto& r) { show(q, r); });
  s.Post(R"(/rooms/([^/]+)/join)", [this](const auto& q, auto& r) { join(q, r); });
  s.Post(R"(/rooms/([^/]+)/heartbeat)", [this](const auto& q, auto& r) { heartbeat(q, r); });
  s.Delete(R"(/rooms/([^/]+))", [this](const auto& q, auto& r) { remove(q, r); });
}

void MatchmakerService::sweep() { store_.expire(opt_.nowMs()); }

// Checks every field before building the room, so a bad request leaves nothing in the store. The
// 201 reply is the only one that carries the token.
void MatchmakerService::create(const httplib::Request& req, httplib::Response& res) {
  auto body = objectBody(req);
  if (!body) return servers::answer(res, 400, "body must be a JSON object");
  auto name = body->find("name");
  if (name == body->end() || !name->is_string()) return servers::answer(res, 400, "name must be a string");
  if (auto problem = roomNameProblem(name->get_ref<const std::string&>()))
    return servers::answer(res, 400, *problem);
  auto capacity = intField(*body, "capacity", 1, kMaxCapacity);
  if (!capacity) return servers::answer(res, 400, "capacity must be an integer from 1 to 15");
  auto port = intField(*body, "port", 1, 65535);
  if (!port) return servers::answer(res, 400, "port must be an integer from 1 to 65535");
  // A missing "public" means a public room; a value of another type is refused, not converted.
  bool isPublic = true;
  if (auto p = body->find("public"); p != body->end()) {
    if (!p->is_boolean()) return servers::answer(res, 400, "public must be true or false");
    isPublic = p->get<bool>();
  }
  Room room;
  room.name = name->get<std::string>();
  room.capacity = *capacity;
  room.players = 1;  // the host
  room.isPublic = isPublic;
  // Comes from the connection, not from the body, so a host cannot name another address for its
  // room.
  room.address = req.remote_addr;
  room.port = *port;
  room.token = randomHex(16);
  room.reachable = !opt_.checkReachability;
  room.createdMs = room.lastBeatMs = opt_.nowMs();
  // Starts as Conflict to enter the loop. Only a Conflict draws a new id, up to three times; any
  // other outcome ends the loop at once.
  Outcome o = Outcome::Conflict;
  for (int attempt = 0; attempt < 3 && o == Outcome::Conflict; ++attempt) {
    room.id = randomId();
    if (room.id == 0 || room.token.empty()) return servers::answer(res, 500, "no randomness");
    o = store_.create(room);
  }
  if (storeFailed(o, res)) return;
  if (o != Outcome::Ok) return servers::answer(res, 500, "could not allocate a room id");
  // With the check off no prober exists to report the room later, so it is marked here.
  if (!opt_.checkReachability) store_.markReachable(room.id, room.createdMs);
  if (prober_) prober_->probe(room.id, room.address, room.port);
  // The id goes out as a string because many JSON readers hold numbers as doubles, exact only up
  // to 2^53. The heartbeat is a fifth of the lifetime in whole seconds: 30000 ms gives 6, while
  // 3000 ms gives 0 and is raised to 1.
  sendJson(res, 201,
           {{"id", std::to_string(room.id)},
            {"token", room.token},
            {"heartbeat", std::max<std::int64_t>(1, opt_.ttlMs / 5000)}});
}

// Without parameters gives the first page at the largest size. A parameter that is present but
// malformed is refused, not replaced by its default.
void MatchmakerService::list(const httplib::Request& req, httplib::Response& res) {
  int page = 0, size = kMaxPageSize;
  if (req.has_param("page")) {
    auto v = servers::parseDecimal(req.get_param_value("page"), 0, 100000);
    if (!v) return servers::answer(res, 400, "page must be an integer from 0");
    page = static_cast<int>(*v);
  }
  if (req.has_param("size")) {
    auto v = servers::parseDecimal(req.get_param_value("size"), 1, kMaxPageSize);
    if (!v) return servers::answer(res, 400, "size must be an integer from 1 to 20");
    size = static_cast<int>(*v);
  }
  const std::string filter = req.get_param_value("filter");
  // The order matters: the length and control character checks need valid UTF-8, and || stops at
  // the first test that fails. The limit counts code points, not bytes.
  if (!servers::isValidUtf8(filter) || servers::utf8Length(filter) > kMaxTitleChars ||
      servers::hasControlChars(filter))
    return servers::answer(res, 400, "filter must be up to 48 printable characters");
  auto rooms = store_.list(page, size, filter, opt_.nowMs());
  // An empty optional is a store failure; a page without rooms is an empty vector and answers 200.
  if (!rooms) return servers::answer(res, 503, "room store unavailable");
  // Made an array explicitly, as a default json value would be sent as null when there are no
  // rooms.
  json out = json::array();
  for (const Room& r : *rooms)
    out.push_back(
        {{"id", std::to_string(r.id)}, {"name", r.name}, {"players", r.players}, {"capacity", r.capacity}});
  sendJson(res, 200, {{"rooms", std::move(out)}});
}

// Tells a room's state, with whether its host was reached, but not its address; that is given by
// join().
void MatchmakerService::show(const httplib::Request& req, httplib::Response& res) {
  auto id = parseId(req.matches[1].str());
  if (!id) return servers::answer(res, 400, "room id must be a decimal number");
  auto room = store_.get(*id, opt_.nowMs());
  if (!room) return servers::answer(res, 404, "no such room");
  sendJson(res, 200,
           {{"id", std::to_string(room->id)},
            {"name", room->name},
            {"players", room->players},
            {"capacity", room->capacity},
            {"reachable", room->reachable}});
}

// Leaves the checks for a missing or full room to one store call, with no separate look-up before
// it that another join could slip behind. On success the reply takes the host's address and port
// from `room`.
void MatchmakerService::join(const httplib::Request& req, httplib::Response& res) {
  auto id = parseId(req.matches[1].str());
  if (!id) return servers::answer(res, 400, "room id must be a decimal number");
  Room room;
  const Outcome o = store_.join(*id, opt_.nowMs(), &room);
  if (storeFailed(o, res)) return;
  if (o == Outcome::NotFound) return servers::answer(res, 404, "no such room");
  if (o == Outcome::Full) return servers::answer(res, 409, "room is full");
  sendJson(res, 200, {{"address", room.address}, {"port", room.port}});
}

// The store checks the token and reports through `reachable` whether the host has been reached,
// which the reply passes on to the host.
void MatchmakerService::heartbeat(const httplib::Request& req, httplib::Response& res) {
  auto id = parseId(req.matches[1].str());
  if (!id) return servers::answer(res, 400, "room id must be a decimal number");
  auto body = objectBody(req);
  if (!body) return servers::answer(res, 400, "body must be a JSON object");
  // Checks the token's form here, so only 32 lower-case hex digits get to the store.
  auto token = body->find("token");
  if (token == body->end() || !token->is_string() || !isToken(token->get_ref<const std::string&>()))
    return servers::answer(res, 400, "token must be 32 hex digits");
  auto players = intField(*body, "players", 0, kMaxCapacity);
  if (!players) return servers::answer(res, 400, "players must be an integer from 0 to 15");
  bool reachable = false;
  const Outcome o = store_.heartbeat(*id, token->get<std::string>(), *players, opt_.nowMs(), &reachable);
  if (storeFailed(o, res)) return;
  if (o == Outcome::NotFound) return servers::answer(res, 404, "no such room");
  if (o == Outcome::Forbidden) return servers::answer(res, 403, "wrong room token");
  // Tries the host again at each heartbeat until a probe succeeds, so a port opened late is still
  // found. The request holds no address, so the room is read again; if it has gone by then, no
  // probe starts.
  if (!reachable && prober_) {
    if (auto room = store_.get(*id, opt_.nowMs())) prober_->probe(room->id, room->address, room->port);
  }
  sendJson(res, 200, {{"reachable", reachable}});
}

void MatchmakerService::remove(const httplib::Request& req, httplib::Response& res) {
  auto id = parseId(req.matches[1].str());
  if (!id) return servers::answer(res, 400, "room id must be a decimal number");
  std::string token = req.get_header_value("X-Room-Token");
  // The body is looked at only when the header is missing or empty; a header with a bad token is
  // refused without trying the body.
  if (token.empty() && !req.body.empty()) {
    auto body = objectBody(req);
    // Indexing adds a null "token" when the key is missing, so is_string() is false and the empty
    // token gets a 400 below.
    if (body && (*body)["token"].is_string()) token = (*body)["token"].get<std::string>();
  }
  if (!isToken(token))
    return servers::answer(res, 400, "room token (X-Room-Token or body) must be 32 hex digits");
  const Outcome o = store_.remove(*id, token);
  if (storeFailed(o, res)) return;
  if (o == Outcome::NotFound) return servers::answer(res, 404, "no such room");
  if (o == Outcome::Forbidden) return servers::answer(res, 403, "wrong room token");
  // 204 means success without a body, so no content is set.
  res.status = 204;
}

}  // namespace matchmaker
