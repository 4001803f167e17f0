// The game's matchmaking client against the real service, in this process, on a loopback port.
#include "engine/matchmaking/matchmaker_client.h"

#include <gtest/gtest.h>

#include "support/matchmaker_service.h"
#include "support/server_thread.h"

namespace {

// No game host answers reachability probes here: a room is listed as soon as it is made.
matchmaker::MatchmakerService::Options withoutProbes() {
  matchmaker::MatchmakerService::Options opt;
  opt.checkReachability = false;
  return opt;
}

// Gives http up to 300 rounds of waitAndPoll(10), stopping as soon as done holds. The predicate is
// asked once more at the end, so it must not change anything. A failed ASSERT_TRUE returns from
// this helper only, and the calling test goes on with its next line.
void pollUntil(eng::HttpClient& http, const std::function<bool()>& done) {
  for (int i = 0; i < 300 && !done(); ++i) http.waitAndPoll(10);
  ASSERT_TRUE(done());
}

TEST(MatchmakerClient, HostsListsJoinsAndRemovesARoom) {
  testsupport::MatchmakerService svc(withoutProbes());
  eng::HttpClient http;
  // Both clients share one HttpClient, so polling it moves the requests of either.
  eng::MatchmakerClient host(http, svc.url()), guest(http, svc.url());
  std::uint64_t id = 0;
  bool created = false;
  host.createRoom("Fun Run\n3\nRaceMode", 4, true, 7777,
                  [&](bool ok, const std::string& err, std::uint64_t got) {
                    EXPECT_TRUE(ok) << err;
                    id = got;
                    created = true;
                  });
  pollUntil(http, [&] { return created; });
  // The client remembers the room it made, which is why tick and destroyRoom below take no id.
  EXPECT_EQ(host.hostedRoom(), id);

  std::vector<eng::MatchInfo> rooms;
  bool listed = false;
  guest.listRooms(0, 20, "", [&](bool ok, const std::string&, const std::vector<eng::MatchInfo>& r) {
    EXPECT_TRUE(ok);
    rooms = r;
    listed = true;
  });
  pollUntil(http, [&] { return listed; });
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0].networkId, id);
  EXPECT_EQ(rooms[0].name, "Fun Run\n3\nRaceMode");
  // A new room already counts one player before anybody has joined.
  EXPECT_EQ(rooms[0].currentSize, 1);
  EXPECT_EQ(rooms[0].maxSize, 4);

  eng::MatchAddress at;
  bool joined = false;
  guest.joinRoom(id, [&](bool ok, const std::string& err, const eng::MatchAddress& a) {
    EXPECT_TRUE(ok) << err;
    at = a;
    joined = true;
  });
  pollUntil(http, [&] { return joined; });
  // The host gave only its port when creating the room, so this address was not supplied by the
  // test.
  EXPECT_EQ(at.address, "127.0.0.1");
  EXPECT_EQ(at.port, 7777);

  // The tick has no callback to wait for, so the test waits until no request is in flight and then
  // looks in the service's own store for the count of 2.
  host.tick(0, 2);
  pollUntil(http, [&] { return http.inFlight() == 0; });
  EXPECT_TRUE(host.reachable());
  EXPECT_EQ(svc.store->get(id, 0)->players, 2);
  EXPECT_FALSE(host.roomLost());

  host.destroyRoom();
  pollUntil(http, [&] { return http.inFlight() == 0; });
  EXPECT_FALSE(svc.store->get(id, 0));
}

TEST(MatchmakerClient, FailuresArriveWithAReason) {
  testsupport::MatchmakerService svc(withoutProbes());
  eng::HttpClient http;
  eng::MatchmakerClient c(http, svc.url());
  std::string why;
  bool done = false;
  c.createRoom("no lines", 4, true, 7777, [&](bool ok, const std::string& err, std::uint64_t) {
    EXPECT_FALSE(ok);
    why = err;
    done = true;
  });
  pollUntil(http, [&] { return done; });
  EXPECT_EQ(why, "room name needs three lines");
  // A refused creation leaves no hosted room, which reads as 0.
  EXPECT_EQ(c.hostedRoom(), 0u);

  // Without this reset pollUntil would return at once, and why would still hold the previous
  // reason.
  done = false;
  c.joinRoom(12345, [&](bool ok, const std::string& err, const eng::MatchAddress&) {
    EXPECT_FALSE(ok);
    why = err;
    done = true;
  });
  pollUntil(http, [&] { return done; });
  EXPECT_EQ(why, "no such room");

  // No service is expected on port 1, so here the reason has to come from the client itself and
  // not from an answer.
  eng::HttpClient http2;
  eng::MatchmakerClient nowhere(http2, "http://127.0.0.1:1");
  done = false;
  nowhere.listRooms(0, 20, "", [&](bool ok, const std::string& err, const std::vector<eng::MatchInfo>&) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "the matchmaker does not answer");
    done = true;
  });
  pollUntil(http2, [&] { return done; });
}

// A stand-in service that answers every listing and join with the body the test sets.
struct CannedService {
  CannedService() {
    // The handler reads body when a request comes in, so a test can change the answer between
    // requests. It must set it before sending, as the handler runs on the server's side.
    srv.Get("/rooms", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/json");
    });
    srv.Post(R"(/rooms/(\d+)/join)", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/json");
    });
    // Binding before serving starts means the port is known, and url() usable, once the
    // constructor returns.
    port = srv.bind_to_any_port("127.0.0.1");
    serving.start(srv);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
  httplib::Server srv;
  std::string body;
  int port = 0;
  // Declared last and so destroyed first, while srv and the body its handlers read still exist.
  testsupport::ServerThread serving;
};

TEST(MatchmakerClient, RecordsOfAnotherShapeAreSkippedAndNeverCrashTheGame) {
  CannedService svc;
  eng::HttpClient http;
  eng::MatchmakerClient c(http, svc.url());
  const std::string good = R"({"id":"7","name":"a\nb\nc","players":1,"capacity":4})";
  struct Case {
    std::string record;  // one listed room beside a good one
  };
  const Case cases[] = {
      {"3"},
      {R"("room")"},
      {"[1,2]"},
      {"null"},
      {R"({"id":"8","name":"x","players":4294967297,"capacity":4})"},  // would wrap to 1
      {R"({"id":"8","name":"x","players":-1,"capacity":4})"},
      {R"({"id":"8","name":"x","players":1,"capacity":1.5})"},
      {R"({"id":"8","name":"x","players":1,"capacity":18446744073709551615})"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.record);
    // The odd record stands before the good one, so the reader has to step over it and carry on;
    // finding room 7 alone shows that it did.
    svc.body = R"({"rooms":[)" + k.record + "," + good + "]}";
    bool done = false;
    std::vector<eng::MatchInfo> rooms;
    c.listRooms(0, 20, "", [&](bool ok, const std::string&, const std::vector<eng::MatchInfo>& r) {
      EXPECT_TRUE(ok);
      rooms = r;
      done = true;
    });
    pollUntil(http, [&] { return done; });
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].networkId, 7u);
    EXPECT_EQ(rooms[0].currentSize, 1);
  }

  // A join answer whose port only fits after wrapping is no address to go to.
  for (const std::string port : {"4294967297", "-1", "65536", "\"7777\""}) {
    // Cut to 32 bits, 4294967297 would become 1; cut to 16 bits, -1 would become 65535 and 65536
    // would become 0. The last value is a string, not a number.
    SCOPED_TRACE(port);
    svc.body = R"({"address":"127.0.0.1","port":)" + port + "}";
    // Starting joined at true means only a callback reporting failure can make the check below
    // pass.
    bool done = false, joined = true;
    c.joinRoom(7, [&](bool ok, const std::string&, const eng::MatchAddress&) {
      joined = ok;
      done = true;
    });
    pollUntil(http, [&] { return done; });
    EXPECT_FALSE(joined);
  }
}

}  // namespace
