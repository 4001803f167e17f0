/*
 * Exercises the matchmaker from outside, through its HTTP routes. Most tests run the service
 * inside the test process; the last ones start the real program, two copies of it sharing one
 * Redis. A room is created with POST, which returns its id and a secret token; heartbeats and
 * deletion need that token, while listing and joining do not. Where reachability matters, a fake
 * host answers or ignores the UDP probes that decide whether a room is listed.
 */
#include "servers/matchmaker/matchmaker_service.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/matchmaking/reachability_probe.h"
#include "support/child_process.h"
#include "support/matchmaker_service.h"
#include "support/redis_server.h"

namespace {

using nlohmann::json;

// A game host's UDP port that answers reachability probes (or stays silent).
class FakeHostPort {
 public:
  // Binds to port 0 on loopback and reads back the port the system chose. The socket is bound
  // before the constructor returns, so a probe sent straight away waits in its buffer even if the
  // thread is not reading yet. The thread starts last, once `fd_` and `port_` are set.
  explicit FakeHostPort(bool answers) : answers_(answers) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      char buf[256];
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // The 20 ms timeout brings the loop back to check `stop_` when no datagram arrives; a
        // blocking read would leave the destructor stuck in join.
        if (::poll(&p, 1, 20) <= 0) continue;
        sockaddr_in from{};
        socklen_t fl = sizeof from;
        const auto n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
        std::string reply;
        // A silent host still reads and counts the datagram, so a test can tell "probed but not
        // answered" from "never probed".
        if (n > 0 && answers_ && eng::probe::answerProbe({buf, static_cast<std::size_t>(n)}, reply))
          ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fl);
        if (n > 0) ++probes_;
      }
    });
  }
  // The order matters: the thread has to end before the socket closes, because it polls and reads
  // `fd_` until then.
  ~FakeHostPort() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  int probes() const { return probes_; }

 private:
  bool answers_;
  int fd_ = -1, port_ = 0;
  // Atomic because the test's thread and the probe thread both use them.
  std::atomic<bool> stop_{false};
  std::atomic<int> probes_{0};
  std::thread thread_;
};

using Matchmaker = testsupport::MatchmakerService;

// The body for creating a room. The names used here have three lines: a title, a number and a
// mode. Two lines or an unknown mode are refused, as the bad request cases show.
json createBody(const std::string& name, int port, int capacity = 4, bool isPublic = true) {
  return {{"name", name}, {"capacity", capacity}, {"public", isPublic}, {"port", port}};
}

// Returns the rooms array of one listing. `query` is appended as it stands, so it has to bring its
// own question mark.
json roomsListed(httplib::Client& c, const std::string& query = "") {
  auto r = c.Get("/rooms" + query);
  EXPECT_TRUE(r);
  EXPECT_EQ(r->status, 200) << r->body;
  return json::parse(r->body)["rooms"];
}

// Tries up to 200 times with 10 ms between, so about two seconds plus the time `f` takes. `f` may
// run many times and should only look, not change anything.
bool eventually(const std::function<bool()>& f) {
  for (int i = 0; i < 200; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(Matchmaker, AReachableHostsRoomIsListedAndJoinedAtTheAddressItCameFrom) {
  Matchmaker mm;
  FakeHostPort host(true);
  httplib::Client c("127.0.0.1", mm.port);
  auto created = c.Post("/rooms", createBody("Fun Run\n3\nRaceMode", host.port()).dump(), "application/json");
  ASSERT_EQ(created->status, 201) << created->body;
  const json room = json::parse(created->body);
  const std::string id = room["id"];
  // The room is listed once the host has answered a probe, which can be after the 201 was sent, so
  // the listing is polled.
  ASSERT_TRUE(eventually([&] { return roomsListed(c).size() == 1; }));
  const json listed = roomsListed(c)[0];
  EXPECT_EQ(listed["id"], id);
  EXPECT_EQ(listed["name"], "Fun Run\n3\nRaceMode");
  EXPECT_EQ(listed["players"], 1);
  EXPECT_EQ(listed["capacity"], 4);
  // The token is what allows heartbeats and deletion, so only the creator gets to see it.
  EXPECT_FALSE(listed.contains("token"));

  auto joined = c.Post("/rooms/" + id + "/join", "", "application/json");
  ASSERT_EQ(joined->status, 200);
  // The create request named no address. The one handed to a joining player is where that request
  // came from, with the port from the body.
  EXPECT_EQ(json::parse(joined->body), (json{{"address", "127.0.0.1"}, {"port", host.port()}}));

  auto beat = c.Post("/rooms/" + id + "/heartbeat", json{{"token", room["token"]}, {"players", 2}}.dump(),
                     "application/json");
  ASSERT_EQ(beat->status, 200);
  EXPECT_EQ(json::parse(beat->body)["reachable"], true);
  // Deletion carries the token in a header, unlike the heartbeat, which has it in the JSON body.
  // Afterwards the room is neither listed nor joinable.
  EXPECT_EQ(c.Delete("/rooms/" + id, {{"X-Room-Token", room["token"].get<std::string>()}})->status, 204);
  EXPECT_TRUE(roomsListed(c).empty());
  EXPECT_EQ(c.Post("/rooms/" + id + "/join", "", "application/json")->status, 404);
}

TEST(Matchmaker, AnUnreachableHostIsNeverListedAndHearsSoOnEveryHeartbeat) {
  Matchmaker mm;
  FakeHostPort host(false);
  httplib::Client c("127.0.0.1", mm.port);
  const json room = json::parse(
      c.Post("/rooms", createBody("Hidden\n-1\nOpenMode", host.port()).dump(), "application/json")->body);
  // A heartbeat from an unreachable host still succeeds with 200; the bad news is in the
  // `reachable` field, so the host can tell its player.
  for (int i = 0; i < 3; ++i) {
    auto beat = c.Post("/rooms/" + room["id"].get<std::string>() + "/heartbeat",
                       json{{"token", room["token"]}, {"players", 1}}.dump(), "application/json");
    ASSERT_EQ(beat->status, 200);
    EXPECT_EQ(json::parse(beat->body)["reachable"], false);
  }
  // One probe at creation plus three heartbeats makes 4. The host's thread counts them in its own
  // time, hence the wait.
  EXPECT_TRUE(eventually([&] { return host.probes() >= 4; })) << "a probe at creation and one per heartbeat";
  EXPECT_TRUE(roomsListed(c).empty());
  // Being unlisted does not remove the room: it can still be looked up by its id.
  EXPECT_EQ(json::parse(c.Get("/rooms/" + room["id"].get<std::string>())->body)["reachable"], false);
}

TEST(Matchmaker, PrivateAndFullRoomsFollowTheirRules) {
  matchmaker::MatchmakerService::Options opt;
  // No host listens on the ports used here, so probing is turned off and a room counts as listable
  // at once.
  opt.checkReachability = false;
  Matchmaker mm(opt);
  httplib::Client c("127.0.0.1", mm.port);
  const json priv = json::parse(
      c.Post("/rooms", createBody("Friends\n-1\nZenMode", 7000, 4, false).dump(), "application/json")->body);
  const json solo = json::parse(
      c.Post("/rooms", createBody("Solo\n-1\nOpenMode", 7001, 1).dump(), "application/json")->body);
  // Private hides a room from the listing but does not bar joining by id. Full is the other way
  // round: the solo room is listed, yet its creator already takes the only place, so joining gives
  // 409.
  const json listed = roomsListed(c);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], solo["id"]);
  EXPECT_EQ(c.Post("/rooms/" + solo["id"].get<std::string>() + "/join", "", "")->status, 409);
  EXPECT_EQ(c.Post("/rooms/" + priv["id"].get<std::string>() + "/join", "", "")->status, 200);
}

TEST(Matchmaker, ListingsComeInPagesOfAtMostTwenty) {
  matchmaker::MatchmakerService::Options opt;
  opt.checkReachability = false;
  Matchmaker mm(opt);
  httplib::Client c("127.0.0.1", mm.port);
  for (int i = 0; i < 25; ++i)
    ASSERT_EQ(
        c.Post("/rooms", createBody("R" + std::to_string(i) + "\n-1\nOpenMode", 7000 + i).dump(), "")->status,
        201);
  EXPECT_EQ(roomsListed(c).size(), 20u);
  // Pages count from 0: 25 rooms make a page of 20 and a page of 5.
  EXPECT_EQ(roomsListed(c, "?page=1&size=20").size(), 5u);
  EXPECT_EQ(roomsListed(c, "?filter=R2").size(), 6u);  // R2, R20 to R24
  // A size above 20 is refused, not cut down to the maximum.
  EXPECT_EQ(c.Get("/rooms?size=21")->status, 400);
}

TEST(Matchmaker, BadRequestsAreRefusedWithAReasonAndChangeNothing) {
  matchmaker::MatchmakerService::Options opt;
  opt.checkReachability = false;
  Matchmaker mm(opt);
  httplib::Client c("127.0.0.1", mm.port);
  const json good = createBody("Ok\n-1\nOpenMode", 7000);
  // Makes a copy of the good body with one field changed, or removed when the value is null, so
  // each refusal has a single cause.
  auto with = [&](const char* key, json value) {
    json j = good;
    if (value.is_null())
      j.erase(key);
    else
      j[key] = value;
    return j.dump();
  };
  struct Case {
    std::string body;
    int status;
  };
  // Only the last entry is accepted, and it creates the one room that the rest of the test works
  // on.
  const Case creates[] = {
      {"not json", 400},
      {"[1,2]", 400},
      {with("name", "Two\nlines"), 400},
      {with("name", "Ok\n-1\nChaosMode"), 400},
      {with("name", 5), 400},
      {with("name", nullptr), 400},
      {with("capacity", 0), 400},
      {with("capacity", 16), 400},
      {with("capacity", 2.5), 400},
      {with("port", 0), 400},
      {with("port", 70000), 400},
      {with("public", "yes"), 400},
      {with("address", "10.9.9.9"), 201},  // ignored: the host's address is where the request came from
  };
  for (const auto& k : creates) {
    auto r = c.Post("/rooms", k.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, k.status) << k.body;
    if (k.status >= 400) {
      EXPECT_FALSE(r->body.empty());
    }
  }
  const json listed = roomsListed(c);
  ASSERT_EQ(listed.size(), 1u);
  const std::string id = listed[0]["id"];
  EXPECT_EQ(json::parse(c.Post("/rooms/" + id + "/join", "", "")->body)["address"], "127.0.0.1");

  // Has the right form but is not this room's token, which separates 403 (wrong token) from 400
  // (malformed or absent token).
  const std::string token(32, 'a');
  const Case beats[] = {
      {"{}", 400},
      {json{{"token", "short"}, {"players", 1}}.dump(), 400},
      {json{{"token", token}, {"players", 16}}.dump(), 400},
      {json{{"token", token}, {"players", 1}}.dump(), 403},
  };
  for (const auto& k : beats)
    EXPECT_EQ(c.Post("/rooms/" + id + "/heartbeat", k.body, "")->status, k.status) << k.body;
  // A malformed id gives 400: this one has a leading zero, the next has too many digits for a
  // 64-bit number. 12345 is well formed but unknown, so it gives 404.
  EXPECT_EQ(c.Post("/rooms/0123/heartbeat", beats[3].body, "")->status, 400);
  EXPECT_EQ(c.Post("/rooms/99999999999999999999999/join", "", "")->status, 400);
  EXPECT_EQ(c.Post("/rooms/12345/join", "", "")->status, 404);
  EXPECT_EQ(c.Delete("/rooms/" + id)->status, 400);
  EXPECT_EQ(c.Delete("/rooms/" + id, {{"X-Room-Token", token}})->status, 403);
  // The refused deletions left the room in place.
  EXPECT_EQ(roomsListed(c).size(), 1u);
}

// Several matchmaker processes behind one address share their rooms through Redis.
TEST(MatchmakerProcess, TwoProcessesOnOneRedisSeeTheSameRooms) {
  testsupport::RedisServer redis;
  ASSERT_TRUE(redis.ready());
  // Both ports are picked before either process starts, and each process is then told its own on
  // the command line.
  const int a = testsupport::freeLoopbackPort(), b = testsupport::freeLoopbackPort();
  // Both processes get the same store address, which is all that links them. Rooms live for 2
  // seconds without a heartbeat, short enough for the test to wait out.
  auto start = [&](int port) {
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{TD_MATCHMAKER_BIN, "--listen", "127.0.0.1:" + std::to_string(port),
                                 "--store", redis.url(), "--no-reachability-check", "--room-ttl", "2"});
  };
  auto pa = start(a), pb = start(b);
  // A process needs time to start, so nothing is sent until its port accepts connections.
  ASSERT_TRUE(testsupport::waitForPort(a, std::chrono::milliseconds(5000)));
  ASSERT_TRUE(testsupport::waitForPort(b, std::chrono::milliseconds(5000)));
  httplib::Client ca("127.0.0.1", a), cb("127.0.0.1", b);
  const json room = json::parse(
      ca.Post("/rooms", createBody("Shared\n-1\nRaceMode", 7777, 2).dump(), "application/json")->body);
  ASSERT_TRUE(room.contains("id"));
  const json seen = roomsListed(cb);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["id"], room["id"]);
  // The room holds 2 and its creator is one of them. The join through the second process takes the
  // last place, and the first process must know of it and answer 409.
  EXPECT_EQ(cb.Post("/rooms/" + room["id"].get<std::string>() + "/join", "", "")->status, 200);
  EXPECT_EQ(ca.Post("/rooms/" + room["id"].get<std::string>() + "/join", "", "")->status, 409);
  // No heartbeat: both processes stop showing it once its time to live has passed.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // The sleep of 1.5 s plus up to about 2 s of polling covers the 2 s life of the room without
  // depending on the exact moment it ends.
  EXPECT_TRUE(eventually([&] { return roomsListed(ca).empty(); }));
  EXPECT_TRUE(roomsListed(cb).empty());
}

TEST(MatchmakerProcess, BadFlagsSayWhatIsWrong) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--listen", "nowhere"}, std::vector<std::string>{"--store", "ftp://x"},
        std::vector<std::string>{"--room-ttl", "0"}}) {
    // The program's path goes in front, so args[1] in the failure message is the flag being tried.
    args.insert(args.begin(), TD_MATCHMAKER_BIN);
    testsupport::ChildProcess p(args);
    EXPECT_NE(p.wait(std::chrono::milliseconds(5000)), 0) << args[1];
  }
}

}  // namespace
