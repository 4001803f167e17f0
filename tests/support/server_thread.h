#pragma once
// An HTTP server of a test, serving from a thread of its own: start() once it is bound, and it
// stops and is joined at stop() or when this object goes. Declare it after the server and after
// whatever the server's handlers use, so that it goes first.
#include <httplib.h>

#include <chrono>
#include <thread>

namespace testsupport {

class ServerThread {
 public:
  ServerThread() = default;
  ~ServerThread() { stop(); }
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;

  /// Serves `srv`, already bound to its port, and returns once it is running.
  void start(httplib::Server& srv) {
    srv_ = &srv;
    thread_ = std::thread([&srv] { srv.listen_after_bind(); });
    while (!srv.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void stop() {
    if (!srv_) return;
    srv_->stop();
    thread_.join();
    srv_ = nullptr;
  }

 private:
  httplib::Server* srv_ = nullptr;
  std::thread thread_;
};

}  // namespace testsupport
