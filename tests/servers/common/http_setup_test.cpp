/*
 * Checks the limits shared by the HTTP servers, first over real loopback requests and then as
 * command-line flags. The request tests fill in a ServerLimits, start a small server with it and
 * compare status codes: 414, 431 and 413 for size, 429 for rate. The flag test starts no server;
 * it parses argument lists and looks only at whether CLI11 accepts them.
 */
#include "servers/common/http_setup.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "support/server_thread.h"

namespace {

// A server with the shared set-up and one route, on a free loopback port.
struct LimitedServer {
  // The limits are installed while the members are built, before the route is added. Port 0 lets
  // the system choose a free port, and bindServer returns the one it got before serving starts.
  explicit LimitedServer(const servers::ServerLimits& l) : setup(srv, l) {
    srv.Get("/ok",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
    port = servers::bindServer(srv, {"127.0.0.1", 0});
    serving.start(srv);
  }
  // Member order matters: `setup` is built from `srv`, so `srv` comes first, and `serving` comes
  // last so that it is destroyed before the server it runs.
  httplib::Server srv;
  servers::ServerSetup setup;
  int port = 0;
  testsupport::ServerThread serving;
};

TEST(ServerSetup, OversizedRequestsAreRefusedBeforeAnyRoute) {
  servers::ServerLimits l;
  l.maxTargetBytes = 100;
  l.maxHeaderBytes = 300;
  // Rate limiting is off, so that only the size limits can refuse a request.
  l.addressRate = 0;
  LimitedServer s(l);
  httplib::Client c("127.0.0.1", s.port);
  EXPECT_EQ(c.Get("/ok")->status, 200);
  // The target is 4 + 120 = 124 bytes, over the limit of 100.
  EXPECT_EQ(c.Get("/ok?" + std::string(120, 'a'))->status, 414);
  EXPECT_EQ(c.Get("/ok", {{"X-Padding", std::string(400, 'p')}})->status, 431);
  // One byte over the default body limit. There is no POST route for /ok, so getting 413 shows
  // that the size check comes before routing.
  auto r = c.Post("/ok", std::string(l.maxBodyBytes + 1, 'b'), "text/plain");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
}

TEST(ServerSetup, AnAddressOverItsRateGets429) {
  servers::ServerLimits l;
  l.addressRate = 1;
  l.addressBurst = 3;
  LimitedServer s(l);
  httplib::Client c("127.0.0.1", s.port);
  std::vector<int> statuses;
  // The burst of 3 covers the first three requests. At one token a second the other two find none,
  // provided the loop ends within that second.
  for (int i = 0; i < 5; ++i) statuses.push_back(c.Get("/ok")->status);
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
}

}  // namespace

TEST(ServerFlags, ALimitThatWouldLiftItselfOrIsNotANumberIsRefused) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  // 18446744073709551616 is 2^64, one more than a 64-bit size_t can hold. A rate of 0 is accepted
  // because it turns the limit off, while a burst of 0 is refused.
  const Case cases[] = {
      {{"--max-target-bytes", "4096", "--max-header-bytes", "16384", "--max-body-bytes", "1024"}, true},
      {{"--address-rate", "0", "--address-burst", "5.5"}, true},
      {{"--max-target-bytes", "-1"}, false},  // would read as the largest size_t: no limit
      {{"--max-body-bytes", "18446744073709551616"}, false},
      {{"--max-header-bytes", "0"}, false},  // every request refused
      {{"--max-body-bytes", "1e6"}, false},
      {{"--max-body-bytes", "+4096"}, false},
      {{"--address-rate", "nan"}, false},
      {{"--address-rate", "-1"}, false},
      {{"--address-burst", "0"}, false},
      {{"--address-burst", "inf"}, false},
  };
  // A new parser and new limits for each case, so no flag carries over.
  for (const Case& c : cases) {
    CLI::App app;
    servers::ServerLimits l;
    servers::addServerFlags(app, l);
    std::vector<std::string> argv(c.args.rbegin(), c.args.rend());  // CLI11 takes them last first
    bool accepted = true;
    try {
      app.parse(argv);
    } catch (const CLI::ParseError&) {
      accepted = false;
    }
    std::string what;
    for (const auto& a : c.args) what += a + " ";
    EXPECT_EQ(accepted, c.accepted) << what;
  }
}
