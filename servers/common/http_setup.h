#pragma once
#include <httplib.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "servers/common/rate_limiter.h"

namespace CLI {
class App;
class Validator;
}  // namespace CLI

namespace servers {

/// "HOST:PORT" as given to --listen (the host may be a name or an IPv4 address; "[::1]:80" too).
struct HostPort {
  std::string host;
  int port = 0;
};
/// Parses "HOST:PORT" with a port from 0 to 65535 (0: any free port).
std::optional<HostPort> parseHostPort(std::string_view s);

/// What a server accepts, and how hard it may be pushed. Every field is a command-line flag.
struct ServerLimits {
  std::size_t maxTargetBytes = 2048;  ///< request target: path and query
  std::size_t maxHeaderBytes = 8192;  ///< every header line together
  std::size_t maxBodyBytes = 16384;   ///< request body
  int threads = 8;                    ///< worker threads
  int timeoutSeconds = 5;             ///< read and write time-out of a connection
  double addressRate = 20;            ///< requests per second per peer address (0: no limit)
  double addressBurst = 60;           ///< burst per peer address
};

/// Adds --max-target-bytes, --max-header-bytes, --max-body-bytes, --threads, --timeout,
/// --address-rate and --address-burst to `app`.
void addServerFlags(CLI::App& app, ServerLimits& limits);

/// A check for a numeric flag: a finite decimal number from `min` to `max` (`range` says so in
/// the help and the error, e.g. "0 to 1000000"). CLI11's own ranges let NaN through.
CLI::Validator finiteRange(double min, double max, const std::string& range);

/// Sets up `server` with the limits: oversized targets answer 414, oversized headers 431, and an
/// address over its rate 429, before any route runs. Keeps the per-address limiter.
class ServerSetup {
 public:
  ServerSetup(httplib::Server& server, const ServerLimits& limits);
  RateLimiter& addressLimiter() { return *addresses_; }

 private:
  std::unique_ptr<RateLimiter> addresses_;
};

/// Binds `server` to `at` (port 0 picks a free one); returns the bound port, or -1.
int bindServer(httplib::Server& server, const HostPort& at);

/// Answers `status` with a one-line plain-text reason.
void answer(httplib::Response& res, int status, std::string_view reason);

}  // namespace servers
