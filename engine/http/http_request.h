#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {

/// HTTP methods the client speaks.
enum class HttpMethod { Get, Post, Delete };

/// One HTTP exchange, shared by the client that runs it and whoever waits for it. Every field is
/// written on the main thread, by HttpClient::poll(), when the exchange completes; before that only
/// done() and url() are meaningful.
class HttpRequest {
 public:
  /// Called once on the main thread, from HttpClient::poll(), when the request has completed.
  using Callback = std::function<void(const HttpRequest&)>;

  HttpMethod method() const { return method_; }
  const std::string& url() const { return url_; }
  /// The request has completed, with a response or an error.
  bool done() const { return done_; }
  /// Empty when the exchange succeeded (a response with a 2xx status). Otherwise what went
  /// wrong: the transport's message (refused connection, time-out, body over the size cap) or
  /// "HTTP <status>" for any status outside 2xx (redirects are not followed), whose body is still
  /// kept.
  const std::string& error() const { return error_; }
  bool ok() const { return done_ && error_.empty(); }
  /// The response's status code; 0 when no response arrived.
  int status() const { return status_; }
  /// The response body (complete only once done()).
  const std::string& body() const { return body_; }

 private:
  friend class HttpClient;
  HttpMethod method_ = HttpMethod::Get;
  std::string url_;
  std::string requestBody_;
  bool done_ = false;
  int status_ = 0;
  std::string error_;
  std::string body_;
  Callback onDone_;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

}  // namespace eng
