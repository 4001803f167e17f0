#pragma once
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "servers/matchmaker/reachability_prober.h"
#include "servers/matchmaker/room_store.h"

namespace matchmaker {

/// The matchmaking routes, JSON in and out (every id travels as a decimal string: it is 64-bit):
///
///   POST   /rooms                 {"name","capacity","public","port"} -> 201 {"id","token","heartbeat"}
///   GET    /rooms?page=&size=&filter=   -> 200 {"rooms":[{"id","name","players","capacity"}]}
///   GET    /rooms/<id>            -> 200 {"id","name","players","capacity","reachable"}
///   POST   /rooms/<id>/join       -> 200 {"address","port"}; 404 gone; 409 full
///   POST   /rooms/<id>/heartbeat  {"token","players"} -> 200 {"reachable"}; 403; 404
///   DELETE /rooms/<id>            header X-Room-Token or {"token"} -> 204; 403; 404
///
/// The host's address is the address the create request came from, never a field of the body. A
/// room is listed once its host answered the reachability probe (sent at creation and with every
/// heartbeat until it answers) and disappears `ttl` after its last heartbeat. Every bad request gets
/// a 4xx with a one-line reason, before the store is touched.
class MatchmakerService {
 public:
  struct Options {
    std::int64_t ttlMs = 30000;
    bool checkReachability = true;
    std::string probeBindHost = "0.0.0.0";
    /// Milliseconds of a clock every matchmaker process sharing a store agrees on.
    std::function<std::int64_t()> nowMs;
  };
  MatchmakerService(RoomStore& store, Options options);
  /// Adds the routes to `server`.
  void install(httplib::Server& server);
  /// Forgets rooms whose heartbeats stopped; called about once a second.
  void sweep();

 private:
  void create(const httplib::Request& req, httplib::Response& res);
  void list(const httplib::Request& req, httplib::Response& res);
  void show(const httplib::Request& req, httplib::Response& res);
  void join(const httplib::Request& req, httplib::Response& res);
  void heartbeat(const httplib::Request& req, httplib::Response& res);
  void remove(const httplib::Request& req, httplib::Response& res);

  RoomStore& store_;
  Options opt_;
  std::unique_ptr<ReachabilityProber> prober_;
};

}  // namespace matchmaker
