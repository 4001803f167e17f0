#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace matchmaker {

/// Sends reachability probes to hosts' game ports from one UDP socket and reports each room whose
/// host answered from the probed address and port. Its own thread receives the answers.
class ReachabilityProber {
 public:
  using OnReachable = std::function<void(std::uint64_t roomId)>;
  /// `bindHost`: the address the probe socket binds (an IPv4 address).
  ReachabilityProber(const std::string& bindHost, OnReachable onReachable);
  ~ReachabilityProber();
  ReachabilityProber(const ReachabilityProber&) = delete;
  ReachabilityProber& operator=(const ReachabilityProber&) = delete;

  bool ok() const { return fd_ >= 0; }
  /// Sends a probe for `roomId` to address:port (IPv4). A probe unanswered within 10 s is forgotten.
  void probe(std::uint64_t roomId, const std::string& address, int port);

 private:
  struct Pending {
    std::uint64_t roomId;
    std::uint32_t address;  // network order
    std::uint16_t port;     // network order
    std::chrono::steady_clock::time_point deadline;
  };
  void receive();

  int fd_ = -1;
  OnReachable onReachable_;
  std::mutex m_;
  std::unordered_map<std::string, Pending> pending_;  // by challenge bytes
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace matchmaker
