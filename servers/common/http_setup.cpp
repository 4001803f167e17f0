/*
 * Turns command-line text into server limits and applies them to an httplib server. The flags
 * write straight into a ServerLimits, which ServerSetup then reads once, so parsing has to be
 * finished before it is built. From then on each request passes the pre-routing handler, which
 * either answers it through answer() or lets it go on to the routes. The handler holds a plain
 * pointer to the limiter that ServerSetup owns, so the ServerSetup must live as long as the server
 * handles requests.
 */
#include "servers/common/http_setup.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

#include "servers/common/validation.h"

namespace servers {

// Splits at the last colon, since an IPv6 host has colons of its own: "[::1]:80" gives "[::1]" and
// "80". A missing colon or an empty host gives nullopt.
std::optional<HostPort> parseHostPort(std::string_view s) {
  const auto colon = s.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = s.substr(0, colon);
  // The brackets only separate the host from the port, so "[::1]" is kept as "::1", the form the
  // socket calls take.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const auto port = parseDecimal(s.substr(colon + 1), 0, 65535);
  // parseDecimal reads "-0" as 0, which would pass as port 0, so a minus sign is refused here.
  // Testing `port` first ensures that a character follows the colon.
  if (!port || host.empty() || s[colon + 1] == '-') return std::nullopt;
  return HostPort{std::string(host), static_cast<int>(*port)};
}

namespace {

// A whole number of bytes from `min` to `max`, decimal only. CLI11 reads "-1" into a size_t as its
// largest value, and a number past 2^64 wraps; either would lift the limit altogether.
CLI::Validator bytes(long long min, long long max) {
  return CLI::Validator(
      [min, max](std::string& s) -> std::string {
        const auto v = parseDecimal(s, min, max);
        if (!v)
          return "wants a whole number of bytes from " + std::to_string(min) + " to " + std::to_string(max) +
                 ", not \"" + s + "\"";
        return {};
      },
      "BYTES in [" + std::to_string(min) + " - " + std::to_string(max) + "]");
}

}  // namespace

// A finite number from `min` to `max`: CLI11's own range lets NaN through, as NaN compares false
// with both ends.
CLI::Validator finiteRange(double min, double max, const std::string& range) {
  return CLI::Validator(
      [min, max, range](std::string& s) -> std::string {
        double v = 0;
        // The whole text must be used up: "5x" stops at the x and is refused. from_chars also
        // accepts "inf" and "nan", hence the isfinite test.
        const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v) || v < min ||
            v > max)
          return "wants a number from " + range + ", not \"" + s + "\"";
        return {};
      },
      "NUMBER in [" + range + "]");
}

void addServerFlags(CLI::App& app, ServerLimits& l) {
  app.add_option("--max-target-bytes", l.maxTargetBytes, "Longest request target (path and query), bytes")
      ->check(bytes(64, 1 << 20))
      ->capture_default_str();
  app.add_option("--max-header-bytes", l.maxHeaderBytes, "Largest total size of a request's headers, bytes")
      ->check(bytes(256, 1 << 20))
      ->capture_default_str();
  app.add_option("--max-body-bytes", l.maxBodyBytes, "Largest request body, bytes")
      ->check(bytes(256, 64 << 20))
      ->capture_default_str();
  app.add_option("--threads", l.threads, "Worker threads")->check(CLI::Range(1, 256))->capture_default_str();
  app.add_option("--timeout", l.timeoutSeconds, "Read and write time-out of a connection, seconds")
      ->check(CLI::Range(1, 300))
      ->capture_default_str();
  app.add_option("--address-rate", l.addressRate,
                 "Requests per second allowed per peer address (0: no limit)")
      ->check(finiteRange(0, 1e6, "0 to 1000000"))
      ->capture_default_str();
  app.add_option("--address-burst", l.addressBurst, "Burst of requests allowed per peer address")
      ->check(finiteRange(1, 1e6, "1 to 1000000"))
      ->capture_default_str();
}

ServerSetup::ServerSetup(httplib::Server& server, const ServerLimits& l)
    : addresses_(std::make_unique<RateLimiter>(l.addressRate, l.addressBurst)) {
  const int threads = l.threads;
  // The library calls this when it starts listening and deletes the pool itself. The count is
  // captured by value, so `l` need not live that long.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server.set_payload_max_length(l.maxBodyBytes);
  server.set_read_timeout(l.timeoutSeconds, 0);
  server.set_write_timeout(l.timeoutSeconds, 0);
  server.set_tcp_nodelay(true);
  // Clients such as a load balancer keep connections open; the library's default closes after 5.
  server.set_keep_alive_max_count(1000);
  server.set_keep_alive_timeout(l.timeoutSeconds);
  // The limiter sits on the heap, so this pointer stays good even if the ServerSetup is moved.
  RateLimiter* limiter = addresses_.get();
  const std::size_t maxTarget = l.maxTargetBytes, maxHeaders = l.maxHeaderBytes;
  server.set_pre_routing_handler([=](const httplib::Request& req, httplib::Response& res) {
    if (req.target.size() > maxTarget) {
      answer(res, 414, "request target too long");
      return httplib::Server::HandlerResponse::Handled;
    }
    std::size_t headerBytes = 0;
    // The 4 covers the ": " and the line end of each header as sent: "Host: a" counts 4 + 1 + 4 =
    // 9 bytes.
    for (const auto& [k, v] : req.headers) headerBytes += k.size() + v.size() + 4;
    if (headerBytes > maxHeaders) {
      answer(res, 431, "request headers too large");
      return httplib::Server::HandlerResponse::Handled;
    }
    // Comes after the size checks, so a request refused for its size takes no token from its
    // address.
    if (!limiter->allow(req.remote_addr)) {
      res.set_header("Retry-After", "1");
      answer(res, 429, "too many requests from this address");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Turns an exception thrown by a route into a 500 whose text gives away nothing of the
  // exception.
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    answer(res, 500, "internal error");
  });
}

int bindServer(httplib::Server& server, const HostPort& at) {
  // With port 0 the system picks the port, and the library returns the number it got, or -1 on
  // failure.
  if (at.port == 0) return server.bind_to_any_port(at.host.c_str());
  return server.bind_to_port(at.host.c_str(), at.port) ? at.port : -1;
}

void answer(httplib::Response& res, int status, std::string_view reason) {
  res.status = status;
  std::string body(reason);
  body += '\n';
  res.set_content(body, "text/plain; charset=utf-8");
}

}  // namespace servers
