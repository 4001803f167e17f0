/*
 * Checks each generated tune for length, level and a smooth loop, straight from its samples.
 */
#include "game/art/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using game::art::Tune;

TEST(Music, LoopsAreWholeBarsFiniteQuietEnoughAndSeamless) {
  struct Case {
    Tune tune;
    float seconds;
  };
  for (const Case c : {Case{Tune::Menu, 20.0f}, Case{Tune::Run, 15.0f}}) {
    const auto m = game::art::music(c.tune);
    EXPECT_EQ(m.sampleRate, 44100);
    EXPECT_NEAR(m.seconds(), c.seconds, 0.01f);
    // The largest step between neighbouring samples becomes the limit for the step from the last
    // sample back to the first.
    float peak = 0, jump = 0;
    for (size_t i = 0; i < m.samples.size(); ++i) {
      ASSERT_TRUE(std::isfinite(m.samples[i])) << i;
      peak = std::max(peak, std::fabs(m.samples[i]));
      if (i > 0) jump = std::max(jump, std::fabs(m.samples[i] - m.samples[i - 1]));
    }
    // The peak is bounded both ways: a tune that only reaches 0.5 fails too.
    EXPECT_NEAR(peak, 0.8f, 1e-4f);
    // Played again at its end, the loop continues as smoothly as it runs inside.
    EXPECT_LE(std::fabs(m.samples.front() - m.samples.back()), jump + 1e-6f);
  }
}

}  // namespace
