#pragma once
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace servers {

/// A token bucket per key (a peer address, a device id): `perSecond` requests a second on average,
/// bursts of up to `burst`. Safe to call from every handler thread. Memory stays bounded: past
/// `maxKeys` keys, buckets that have refilled are forgotten (they would allow a full burst anyway);
/// if every bucket is busy, all are forgotten, which costs the limits a moment, not the service.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  /// perSecond <= 0 turns the limiter off: every request is allowed.
  RateLimiter(double perSecond, double burst, std::size_t maxKeys = 100000);

  /// Takes a token for `key`; false when its bucket is empty (answer 429).
  bool allow(std::string_view key) { return allow(key, Clock::now()); }
  bool allow(std::string_view key, Clock::time_point now);
  bool enabled() const { return perSecond_ > 0; }
  std::size_t trackedKeys() const;

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  void sweep(Clock::time_point now);

  double perSecond_, burst_;
  std::size_t maxKeys_;
  mutable std::mutex m_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace servers
