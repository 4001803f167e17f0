#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/http/http_request.h"

namespace eng {

/// The platform's own limits on every request.
struct HttpSettings {
  /// Seconds allowed to establish the connection.
  float connectTimeout = 5;
  /// Seconds allowed for the whole exchange, connection included.
  float totalTimeout = 10;
  /// A response body larger than this many bytes fails the request.
  std::size_t maxBodyBytes = 1 << 20;
};

/// Asynchronous HTTP on libcurl's multi interface, without a thread of its own: requests progress
/// only inside poll(), which never blocks, and complete there, on the caller's thread. Only http://
/// and https:// addresses are fetched; redirects are not followed.
class HttpClient {
 public:
  explicit HttpClient(HttpSettings settings = {});
  /// Open requests are abandoned: they complete with the error "cancelled" (callbacks do not run).
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Applies to requests started from now on.
  void configure(const HttpSettings& s) { settings_ = s; }
  const HttpSettings& settings() const { return settings_; }

  /// Starts a GET request.
  HttpRequestPtr get(std::string url, HttpRequest::Callback onDone = {});
  /// Starts a request; a non-empty `jsonBody` is sent with Content-Type application/json.
  HttpRequestPtr send(HttpMethod method, std::string url, std::string jsonBody = {},
                      HttpRequest::Callback onDone = {});

  /// Moves every open transfer on as far as it can without waiting, completes the finished ones and
  /// then runs their callbacks. Cheap when nothing is open.
  void poll();
  /// Waits up to `timeoutMs` for network activity, then polls. For tools and tests: never call it
  /// from a frame.
  void waitAndPoll(int timeoutMs);
  /// Requests started and not yet completed.
  std::size_t inFlight() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  HttpSettings settings_;
};

}  // namespace eng
