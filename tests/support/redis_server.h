#pragma once
// A real redis-server for tests: its own free loopback port, no persistence, stopped with the object.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace testsupport {

class RedisServer {
 public:
  RedisServer() {
    for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
      port_ = freeLoopbackPort();
      proc_ = std::make_unique<ChildProcess>(
          std::vector<std::string>{"redis-server", "--bind", "127.0.0.1", "--port", std::to_string(port_),
                                   "--save", "", "--appendonly", "no", "--dir", dir_.path(),
                                   "--protected-mode", "yes"},
          dir_.file("redis.log"));
      ready_ = waitForPort(port_, std::chrono::milliseconds(3000)) && proc_->running();
      if (!ready_) proc_.reset();
    }
    EXPECT_TRUE(ready_) << "redis-server did not start (scripts/install-deps installs it)";
  }
  bool ready() const { return ready_; }
  int port() const { return port_; }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  /// Stops the server now (a test of what happens when Redis goes away).
  void stop() { proc_.reset(); }

 private:
  TempDir dir_;
  std::unique_ptr<ChildProcess> proc_;
  int port_ = 0;
  bool ready_ = false;
};

}  // namespace testsupport
