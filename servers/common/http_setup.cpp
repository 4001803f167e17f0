#include "servers/common/http_setup.h"

#include <CLI/CLI.hpp>

#include "servers/common/validation.h"

namespace servers {

std::optional<HostPort> parseHostPort(std::string_view s) {
  const auto colon = s.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = s.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const auto port = parseDecimal(s.substr(colon + 1), 0, 65535);
  if (!port || host.empty() || s[colon + 1] == '-') return std::nullopt;
  return HostPort{std::string(host), static_cast<int>(*port)};
}

void addServerFlags(CLI::App& app, ServerLimits& l) {
  app.add_option("--max-target-bytes", l.maxTargetBytes, "Longest request target (path and query), bytes")
      ->capture_default_str();
  app.add_option("--max-header-bytes", l.maxHeaderBytes, "Largest total size of a request's headers, bytes")
      ->capture_default_str();
  app.add_option("--max-body-bytes", l.maxBodyBytes, "Largest request body, bytes")->capture_default_str();
  app.add_option("--threads", l.threads, "Worker threads")->check(CLI::Range(1, 256))->capture_default_str();
  app.add_option("--timeout", l.timeoutSeconds, "Read and write time-out of a connection, seconds")
      ->check(CLI::Range(1, 300))
      ->capture_default_str();
  app.add_option("--address-rate", l.addressRate,
                 "Requests per second allowed per peer address (0: no limit)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--address-burst", l.addressBurst, "Burst of requests allowed per peer address")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
}

ServerSetup::ServerSetup(httplib::Server& server, const ServerLimits& l)
    : addresses_(std::make_unique<RateLimiter>(l.addressRate, l.addressBurst)) {
  const int threads = l.threads;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server.set_payload_max_length(l.maxBodyBytes);
  server.set_read_timeout(l.timeoutSeconds, 0);
  server.set_write_timeout(l.timeoutSeconds, 0);
  server.set_tcp_nodelay(true);
  // Clients such as a load balancer keep connections open; the library's default closes after 5.
  server.set_keep_alive_max_count(1000);
  server.set_keep_alive_timeout(l.timeoutSeconds);
  RateLimiter* limiter = addresses_.get();
  const std::size_t maxTarget = l.maxTargetBytes, maxHeaders = l.maxHeaderBytes;
  server.set_pre_routing_handler([=](const httplib::Request& req, httplib::Response& res) {
    if (req.target.size() > maxTarget) {
      answer(res, 414, "request target too long");
      return httplib::Server::HandlerResponse::Handled;
    }
    std::size_t headerBytes = 0;
    for (const auto& [k, v] : req.headers) headerBytes += k.size() + v.size() + 4;
    if (headerBytes > maxHeaders) {
      answer(res, 431, "request headers too large");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!limiter->allow(req.remote_addr)) {
      res.set_header("Retry-After", "1");
      answer(res, 429, "too many requests from this address");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    answer(res, 500, "internal error");
  });
}

int bindServer(httplib::Server& server, const HostPort& at) {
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
