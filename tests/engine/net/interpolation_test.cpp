#include "engine/net/interpolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace eng::net {
namespace {

/// Feeds a buffer with samples of an object moving right at `speed`, taken every `every` seconds,
/// each arriving 30 ms late plus a random part up to `jitter`, some lost; shows it at 60 Hz. Returns
/// the largest difference between a shown step and the true step of a frame, after a warm-up second.
struct Playback {
  double largestJump = 0, finalDelay = 0;
  bool wentBackwards = false;
};

Playback play(double jitter, double loss, double every = 0.05, float speed = 30, std::uint32_t seed = 7) {
  InterpolationBuffer::Settings s;
  s.interval = every;
  InterpolationBuffer buf(s);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  struct Pending {
    double arrival, taken;
  };
  std::vector<Pending> inFlight;
  Playback r;
  double nextSample = 0;
  float lastShown = 0;
  bool haveLast = false;
  const double frame = 1.0 / 60;
  for (int i = 0; i < 6 * 60; ++i) {
    const double now = i * frame;
    while (nextSample <= now) {
      if (u(rng) >= loss) inFlight.push_back({nextSample + 0.03 + u(rng) * jitter, nextSample});
      nextSample += every;
    }
    std::sort(inFlight.begin(), inFlight.end(), [](auto& a, auto& b) { return a.arrival < b.arrival; });
    while (!inFlight.empty() && inFlight.front().arrival <= now) {
      const auto p = inFlight.front();
      inFlight.erase(inFlight.begin());
      buf.push(p.taken, p.arrival, {static_cast<float>(p.taken) * speed, 0}, 0, 0);
    }
    Vec2 pos;
    float rot;
    if (!buf.sample(now, pos, rot)) continue;
    if (haveLast && now > 1) {
      r.largestJump = std::max(r.largestJump, std::abs((pos.x - lastShown) - speed * frame));
      r.wentBackwards = r.wentBackwards || pos.x < lastShown - 1e-4f;
    }
    lastShown = pos.x;
    haveLast = true;
  }
  r.finalDelay = buf.delay();
  return r;
}

TEST(InterpolationBuffer, SteadySamplesPlayBackSmoothlyAboutATenthOfASecondLate) {
  const Playback r = play(0, 0);
  EXPECT_LT(r.largestJump, 0.01);
  EXPECT_FALSE(r.wentBackwards);
  EXPECT_NEAR(r.finalDelay, 0.1, 0.01);
}

TEST(InterpolationBuffer, JitterGrowsTheDelayAndMotionStaysSmooth) {
  const Playback r = play(0.08, 0.05);
  EXPECT_GT(r.finalDelay, 0.12);
  EXPECT_LT(r.finalDelay, 0.5);
  EXPECT_FALSE(r.wentBackwards);
  // 30 units/s is half a unit per frame: a visible jump would be of that order. The growing delay
  // slows shown time by at most 10 %, a twentieth of a unit per frame.
  EXPECT_LE(r.largestJump, 0.05 + 1e-3);
}

TEST(InterpolationBuffer, TheDelayFollowsTheSampleRate) {
  struct Case {
    double every, steadyDelay;
  };
  // Steady samples arriving 30 ms late are shown that much and one interval behind (never less
  // than the 100 ms floor); with jitter and loss as well the motion stays as smooth at either rate.
  for (const Case c : {Case{0.05, 0.1}, Case{0.1, 0.13}}) {
    SCOPED_TRACE(c.every);
    const Playback steady = play(0, 0, c.every);
    EXPECT_NEAR(steady.finalDelay, c.steadyDelay, 0.01);
    EXPECT_LT(steady.largestJump, 0.01);
    const Playback rough = play(0.08, 0.05, c.every);
    EXPECT_FALSE(rough.wentBackwards);
    EXPECT_LE(rough.largestJump, 0.05 + 1e-3);
    EXPECT_LT(rough.finalDelay, 0.5);
  }
  // A gap of 0.4 s (lost samples) is forgotten over the same time at any rate, and is still
  // covered, less a little, 2.6 s on.
  auto afterAGap = [](double every) {
    InterpolationBuffer buf;
    for (int k = 0; k * every < 4; ++k) {
      const double t = k * every;
      if (t < 1.0 + 1e-9 || t > 1.4 - 1e-9) buf.push(t, t, {}, 0, 0);
    }
    return buf.targetDelay();
  };
  EXPECT_NEAR(afterAGap(0.05), afterAGap(0.1), 0.005);
  EXPECT_GT(afterAGap(0.1), 0.3);
}

TEST(InterpolationBuffer, ATeleportSnapsInsteadOfGliding) {
  InterpolationBuffer buf;
  for (int i = 0; i < 10; ++i) buf.push(i * 0.05, i * 0.05, {static_cast<float>(i), 0}, 0, 0);
  // Epoch 1: the object was put back to x = 0.5 (a short distance, so only the epoch says so).
  for (int i = 10; i < 20; ++i) buf.push(i * 0.05, i * 0.05, {0.5f + (i - 10) * 0.1f, 0}, 0, 1);
  std::vector<float> shown;
  for (double t = 0.3; t < 1.0; t += 1.0 / 60) {
    Vec2 p;
    float r;
    buf.sample(t + 0.1, p, r);
    shown.push_back(p.x);
  }
  // Before the jump it rises to 9, after it starts again from 0.5: nothing in between is shown.
  for (float x : shown) EXPECT_TRUE(x >= 5.9f || x <= 1.5f) << x;
  EXPECT_TRUE(std::find_if(shown.begin(), shown.end(), [](float x) { return x >= 8.99f; }) != shown.end());
}

TEST(InterpolationBuffer, ALongStepIsATeleportToo) {
  InterpolationBuffer buf;
  buf.push(0.0, 0.0, {0, 0}, 0, 0);
  buf.push(0.05, 0.05, {100, 0}, 0, 0);
  Vec2 p;
  float r;
  buf.sample(0.025 + 0.1, p, r);  // half way between the two in time
  EXPECT_EQ(p.x, 0);
  buf.sample(0.06 + 0.1, p, r);
  EXPECT_EQ(p.x, 100);
  // Nine units after two lost samples (0.3 s at 30 units/s) is motion: shown on its way, not held.
  InterpolationBuffer gap;
  gap.push(0.0, 0.0, {0, 0}, 0, 0);
  gap.push(0.3, 0.3, {9, 0}, 0, 0);
  gap.sample(0.25, p, r);
  EXPECT_GT(p.x, 1);
  EXPECT_LT(p.x, 8);
}

TEST(InterpolationBuffer, MotionCarriesOnBrieflyWhenSamplesStopThenHolds) {
  InterpolationBuffer buf;
  for (int i = 0; i <= 10; ++i) buf.push(i * 0.05, i * 0.05, {static_cast<float>(i), 0}, 0, 0);  // 20 units/s
  Vec2 p;
  float r;
  buf.sample(0.5 + 0.1 + 0.05, p, r);  // 50 ms past the last sample
  EXPECT_NEAR(p.x, 11, 0.05);
  buf.sample(0.5 + 0.1 + 1.0, p, r);  // long after: held where the carrying-on stopped
  EXPECT_NEAR(p.x, 10 + 20 * InterpolationBuffer::Settings{}.maxExtrapolation, 0.05);
}

TEST(InterpolationBuffer, RotationTakesTheShortWayRound) {
  InterpolationBuffer buf;
  buf.push(0, 0, {}, 170, 0);
  buf.push(0.05, 0.05, {}, -170, 0);
  Vec2 p;
  float r;
  buf.sample(0.025 + 0.1, p, r);
  EXPECT_NEAR(std::remainder(r, 360.0f), 180, 1) << r;
}

TEST(ClockMap, MapsSamplesByWhenTheyWereTakenNotWhenTheyArrived) {
  ClockMap m;
  // Remote stamps every 50 ms from near the 16-bit wrap; each arrives 40 ms later, one 30 ms later
  // still. Mapped times keep the 50 ms spacing: the late one is not pushed later.
  const std::uint16_t start = 65000;
  std::vector<double> mapped;
  for (int i = 0; i < 40; ++i) {
    const std::uint16_t stamp = static_cast<std::uint16_t>(start + i * 50);
    const double arrival = 10 + i * 0.05 + 0.04 + (i == 5 ? 0.03 : 0);
    mapped.push_back(m.toLocal(stamp, arrival));
  }
  for (std::size_t i = 1; i < mapped.size(); ++i) EXPECT_NEAR(mapped[i] - mapped[i - 1], 0.05, 1e-3) << i;
  // The best case maps to its own arrival: the route's fixed delay counts as none.
  EXPECT_NEAR(mapped.back(), 10 + 39 * 0.05 + 0.04, 1e-3);
  EXPECT_GT(m.jitter(), 0);
  EXPECT_LT(m.jitter(), 0.01);
}

}  // namespace
}  // namespace eng::net
