#pragma once
// The matchmaking service in this process: a memory room store behind the real HTTP routes, on a
// free loopback port, serving from its own thread until the object goes. Tests reach its store
// directly to check what a request changed.
#include <memory>
#include <string>

#include "servers/common/http_setup.h"
#include "servers/matchmaker/matchmaker_service.h"
#include "support/server_thread.h"

namespace testsupport {

struct MatchmakerService {
  /// `opt.probeBindHost` is always loopback: reachability probes stay on this machine.
  explicit MatchmakerService(matchmaker::MatchmakerService::Options opt = {}) {
    opt.probeBindHost = "127.0.0.1";
    store = matchmaker::makeMemoryStore(opt.ttlMs);
    service = std::make_unique<matchmaker::MatchmakerService>(*store, opt);
    servers::ServerLimits limits;
    limits.addressRate = 0;  // every test request comes from 127.0.0.1
    setup = std::make_unique<servers::ServerSetup>(srv, limits);
    service->install(srv);
    port = servers::bindServer(srv, {"127.0.0.1", 0});
    serving.start(srv);
  }
  MatchmakerService(const MatchmakerService&) = delete;
  MatchmakerService& operator=(const MatchmakerService&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

  std::unique_ptr<matchmaker::RoomStore> store;
  std::unique_ptr<matchmaker::MatchmakerService> service;
  httplib::Server srv;
  std::unique_ptr<servers::ServerSetup> setup;
  int port = 0;
  testsupport::ServerThread serving;
};

}  // namespace testsupport
