/*
 * Runs the HTTP client against a real server on the loopback interface, which answers from its own
 * thread. Requests are only started by send() and get(); they complete, and their callbacks run,
 * while the test polls the client or steps an engine. The first tests check results and failures
 * by driving the client directly through finish(). The last one reaches the client through the
 * engine's Http system and waits for it in routines.
 */
#include "engine/http/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/engine.h"
#include "engine/http/http.h"
#include "support/child_process.h"

namespace {

using namespace std::chrono_literals;

// A cpp-httplib server on a free loopback port, on its own thread for the test's lifetime.
class LocalServer {
 public:
  LocalServer() {
    srv.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hi there", "text/plain");
    });
    srv.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    srv.Delete("/room", [](const httplib::Request& req, httplib::Response& res) {
      res.status = req.body.empty() ? 204 : 200;
      res.set_content(req.body, "text/plain");
    });
    srv.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("{\"error\":\"no such room\"}", "application/json");
    });
    srv.Post("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://127.0.0.1:1/login");
    });
    srv.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(5000, 'x'), "text/plain");
    });
    srv.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {  // no length given
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        for (int i = 0; i < 10; ++i) sink.write(std::string(500, 'y').data(), 500);
        sink.done();
        return true;
      });
    });
    // Holds its answer until the server is being destroyed, or for 3 s at most. The predicate also
    // covers a release that came before the wait began, when the notification would be missed.
    srv.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(m);
      cv.wait_for(lock, 3s, [this] { return released; });
      res.set_content("late", "text/plain");
    });
    // Binding comes before the thread starts, so the port is known to url() from then on. The
    // constructor then waits until the server runs, so no test can send a request too early.
    port = srv.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { srv.listen_after_bind(); });
    while (!srv.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LocalServer() {
    {
      std::lock_guard lock(m);
      // Set under the lock and announced before stop() and join(); otherwise a handler still in
      // its wait would keep the join waiting for the rest of its 3 s.
      released = true;
    }
    cv.notify_all();
    srv.stop();
    thread.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server srv;
  int port = 0;
  std::thread thread;
  std::mutex m;
  std::condition_variable cv;
  bool released = false;
};

// Polls until every request is done, bounded in time.
void finish(eng::HttpClient& c) {
  // The deadline turns a request that never completes into a failed check instead of a test that
  // hangs.
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (c.inFlight() > 0 && std::chrono::steady_clock::now() < until) c.waitAndPoll(50);
}

TEST(HttpClient, ExchangesCarryMethodBodyAndStatus) {
  LocalServer s;
  eng::HttpClient c;
  struct Case {
    eng::HttpMethod method;
    std::string path, body;
    int status;
    std::string response;
    std::string error;
  };
  const Case cases[] = {
      {eng::HttpMethod::Get, "/hello", "", 200, "hi there", ""},
      {eng::HttpMethod::Post, "/echo", "{\"a\":1}", 201, "application/json|{\"a\":1}", ""},
      {eng::HttpMethod::Delete, "/room", "", 204, "", ""},
      {eng::HttpMethod::Delete, "/room", "{\"id\":7}", 200, "{\"id\":7}", ""},
      // An error status fails the request but keeps the body, which tells why.
      {eng::HttpMethod::Get, "/missing", "", 404, "{\"error\":\"no such room\"}", "HTTP 404"},
      // Redirects are not followed, so a redirected post reached nothing.
      {eng::HttpMethod::Post, "/moved", "score", 302, "", "HTTP 302"},
  };
  std::vector<eng::HttpRequestPtr> reqs;
  // Requests are stored in the order of the cases, so one index serves both in the loop below.
  for (const Case& k : cases) reqs.push_back(c.send(k.method, s.url(k.path), k.body));
  EXPECT_EQ(c.inFlight(), std::size(cases));  // all in flight at once
  finish(c);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    ASSERT_TRUE(reqs[i]->done());
    EXPECT_EQ(reqs[i]->status(), cases[i].status);
    EXPECT_EQ(reqs[i]->body(), cases[i].response);
    EXPECT_EQ(reqs[i]->error(), cases[i].error);
    EXPECT_EQ(reqs[i]->ok(), cases[i].error.empty());
  }
}

TEST(HttpClient, TransportFailuresReportAnErrorText) {
  LocalServer s;
  const int closed = testsupport::freeLoopbackPort();  // nothing listens there

  // The limits are chosen against the server: 0.3 s is far below the 3 s that /slow may hold, and
  // both large bodies have 5000 bytes, five times the maximum.
  eng::HttpClient c({.connectTimeout = 2, .totalTimeout = 0.3f, .maxBodyBytes = 1000});
  auto refused = c.get("http://127.0.0.1:" + std::to_string(closed) + "/");
  auto slow = c.get(s.url("/slow"));
  auto big = c.get(s.url("/big"));
  // No length is announced here, so the limit can only be noticed while the ten pieces of 500
  // bytes arrive.
  auto chunked = c.get(s.url("/big-chunked"));
  auto scheme = c.get("file:///etc/passwd");
  finish(c);
  for (const auto& r : {refused, slow, big, chunked, scheme}) {
    SCOPED_TRACE(r->url());
    EXPECT_TRUE(r->done());
    EXPECT_FALSE(r->ok());
    EXPECT_FALSE(r->error().empty());
  }
  // No response ever came, so there is no HTTP status to report.
  EXPECT_EQ(refused->status(), 0);
  // The first letter is left out so that the match does not depend on its case.
  EXPECT_NE(slow->error().find("imed out"), std::string::npos) << slow->error();
  EXPECT_EQ(big->error(), "response body larger than 1000 bytes");
  EXPECT_EQ(chunked->error(), "response body larger than 1000 bytes");
  EXPECT_TRUE(chunked->body().empty());
  EXPECT_TRUE(scheme->body().empty());
}

TEST(HttpClient, CallbacksRunInPollAndMayStartRequests) {
  LocalServer s;
  eng::HttpClient c;
  std::vector<std::string> seen;
  // Declared outside the callback, which assigns it while the first request is completing. The new
  // request counts as in flight, so the same finish() loop goes on to complete it too.
  eng::HttpRequestPtr second;
  auto first = c.get(s.url("/hello"), [&](const eng::HttpRequest& r) {
    seen.push_back("first " + r.body());
    second =
        c.get(s.url("/hello"), [&](const eng::HttpRequest& r2) { seen.push_back("second " + r2.body()); });
  });
  EXPECT_TRUE(seen.empty());  // nothing completes outside poll()
  finish(c);
  EXPECT_EQ(seen, (std::vector<std::string>{"first hi there", "second hi there"}));
}

TEST(HttpSystem, RoutineResumesInALaterFrameAndFramesNeverBlock) {
  LocalServer s;
  eng::Engine e;
  struct Waiter : eng::Component {
    std::string got;
    std::uint64_t resumedFrame = 0;
    // The url is taken by value because a coroutine keeps its parameters in its own frame. A
    // reference to the temporary string passed by the caller would dangle after the first
    // suspension.
    eng::Routine fetch(std::string url) {
      auto www = engine().system<eng::Http>().client().get(std::move(url));
      co_await eng::untilDone(www);
      got = www->ok() ? www->body() : www->error();
      resumedFrame = engine().time.frameCount;
    }
  };
  auto& o = e.create("waiter");
  auto& fast = o.add<Waiter>();
  auto& slow = o.add<Waiter>();
  e.activate(o);
  fast.startRoutine(fast.fetch(s.url("/hello")));
  slow.startRoutine(slow.fetch(s.url("/slow")));

  const auto until = std::chrono::steady_clock::now() + 5s;
  while (fast.got.empty() && std::chrono::steady_clock::now() < until) {
    const auto t0 = std::chrono::steady_clock::now();
    e.step(1.0f / 60);
    // The bound lies far below the 3 s that /slow can hold its answer, so a frame that waited for
    // that request would exceed it.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 200ms);  // the slow request never holds a frame
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(fast.got, "hi there");
  // The request is sent when the routine starts, before the first step, and its result must not
  // arrive until after the first frame.
  EXPECT_GT(fast.resumedFrame, 1u);
  EXPECT_TRUE(slow.got.empty());  // still waiting, on its own
}

}  // namespace
