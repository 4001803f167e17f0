#include "servers/common/rate_limiter.h"

#include <gtest/gtest.h>

namespace {

using Clock = servers::RateLimiter::Clock;
using std::chrono::milliseconds;

TEST(RateLimiter, AllowsABurstThenTheRate) {
  servers::RateLimiter rl(10, 3);
  const auto t0 = Clock::now();
  EXPECT_TRUE(rl.allow("a", t0));
  EXPECT_TRUE(rl.allow("a", t0));
  EXPECT_TRUE(rl.allow("a", t0));
  EXPECT_FALSE(rl.allow("a", t0));  // burst spent
  EXPECT_TRUE(rl.allow("b", t0));   // another key has its own bucket
  EXPECT_FALSE(rl.allow("a", t0 + milliseconds(50)));
  EXPECT_TRUE(rl.allow("a", t0 + milliseconds(100)));  // one token per 100 ms
  EXPECT_FALSE(rl.allow("a", t0 + milliseconds(100)));
  // A long pause refills to the burst, not beyond.
  const auto t1 = t0 + std::chrono::seconds(60);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rl.allow("a", t1));
  EXPECT_FALSE(rl.allow("a", t1));
}

TEST(RateLimiter, ZeroRateIsOff) {
  servers::RateLimiter rl(0, 1);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(rl.allow("a"));
  EXPECT_EQ(rl.trackedKeys(), 0u);
}

TEST(RateLimiter, ForgetsRefilledBucketsToStayBounded) {
  servers::RateLimiter rl(10, 2, 4);
  const auto t0 = Clock::now();
  for (int i = 0; i < 4; ++i) rl.allow("k" + std::to_string(i), t0);
  EXPECT_EQ(rl.trackedKeys(), 4u);
  // Later, a new key: the four old buckets have refilled and are dropped.
  rl.allow("new", t0 + std::chrono::seconds(1));
  EXPECT_EQ(rl.trackedKeys(), 1u);
  // When every bucket is busy, all are forgotten rather than growing past the bound.
  servers::RateLimiter busy(1, 1, 3);
  for (const char* k : {"x", "y", "z", "w"}) busy.allow(k, t0);
  EXPECT_EQ(busy.trackedKeys(), 1u);
}

}  // namespace
