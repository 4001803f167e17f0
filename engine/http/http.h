#pragma once
#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/http/http_client.h"

namespace eng {

/// The engine's HTTP client. It polls at the end of every frame, so requests complete on the main
/// thread between frame steps and a routine waiting on one resumes in the next frame:
///
///   auto www = engine().system<Http>().client().get(url);
///   co_await untilDone(www);
class Http : public System {
 public:
  explicit Http(Engine&) {}
  HttpClient& client() { return client_; }
  void frameEnd() override { client_.poll(); }

 private:
  HttpClient client_;
};

/// Suspends a routine until `request` has completed.
inline detail::Awaiter untilDone(HttpRequestPtr request) {
  return waitUntil([r = std::move(request)] { return r->done(); });
}

}  // namespace eng
