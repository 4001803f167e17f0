/*
 * Keeps a token count and a time per key under one mutex, and refills a bucket only when its key
 * asks again.
 */
#include "servers/common/rate_limiter.h"

#include <algorithm>

namespace servers {

RateLimiter::RateLimiter(double perSecond, double burst, std::size_t maxKeys)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)), maxKeys_(std::max<std::size_t>(1, maxKeys)) {}

bool RateLimiter::allow(std::string_view key, Clock::time_point now) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(m_);
  auto it = buckets_.find(std::string(key));
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxKeys_) sweep(now);
    // A new key starts full and pays for this request at once.
    buckets_.emplace(std::string(key), Bucket{burst_ - 1, now});
    return true;
  }
  Bucket& b = it->second;
  const double dt = std::chrono::duration<double>(now - b.last).count();
  if (dt > 0) {
    // At 20 a second, 0.25 s adds 5 tokens, never past `burst_`.
    b.tokens = std::min(burst_, b.tokens + dt * perSecond_);
    b.last = now;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

// Called from allow() with `m_` already held; locking here would deadlock.
void RateLimiter::sweep(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& kv) {
    const double dt = std::chrono::duration<double>(now - kv.second.last).count();
    return kv.second.tokens + dt * perSecond_ >= burst_;
  });
  if (buckets_.size() >= maxKeys_) buckets_.clear();
}

std::size_t RateLimiter::trackedKeys() const {
  std::lock_guard lock(m_);
  return buckets_.size();
}

}  // namespace servers
