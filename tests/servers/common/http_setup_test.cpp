#include "servers/common/http_setup.h"

#include <gtest/gtest.h>

#include "support/server_thread.h"

namespace {

// A server with the shared set-up and one route, on a free loopback port.
struct LimitedServer {
  explicit LimitedServer(const servers::ServerLimits& l) : setup(srv, l) {
    srv.Get("/ok",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
    port = servers::bindServer(srv, {"127.0.0.1", 0});
    serving.start(srv);
  }
  httplib::Server srv;
  servers::ServerSetup setup;
  int port = 0;
  testsupport::ServerThread serving;
};

TEST(ServerSetup, OversizedRequestsAreRefusedBeforeAnyRoute) {
  servers::ServerLimits l;
  l.maxTargetBytes = 100;
  l.maxHeaderBytes = 300;
  l.addressRate = 0;
  LimitedServer s(l);
  httplib::Client c("127.0.0.1", s.port);
  EXPECT_EQ(c.Get("/ok")->status, 200);
  EXPECT_EQ(c.Get("/ok?" + std::string(120, 'a'))->status, 414);
  EXPECT_EQ(c.Get("/ok", {{"X-Padding", std::string(400, 'p')}})->status, 431);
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
  for (int i = 0; i < 5; ++i) statuses.push_back(c.Get("/ok")->status);
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
}

}  // namespace
