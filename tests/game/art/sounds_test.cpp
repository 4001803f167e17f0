/*
 * Runs the same checks over four generated sound effects: length, sample rate, loudness, fades and
 * repeatability. Each case holds a function instead of a finished buffer, so the test can build
 * the sound twice and compare the samples. A separate test makes sure the two thuds are not the
 * same sound.
 */
#include "game/art/sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace {

struct SoundCase {
  std::string name;
  std::function<eng::SoundBuffer()> make;
};

class Sounds : public ::testing::TestWithParam<SoundCase> {};

TEST_P(Sounds, AreShortFiniteWithinRangeAndStartAndEndInSilence) {
  const eng::SoundBuffer s = GetParam().make();
  EXPECT_EQ(s.sampleRate, 44100);
  EXPECT_GT(s.seconds(), 0.02f);
  EXPECT_LT(s.seconds(), 1.0f);
  float peak = 0;
  for (float v : s.samples) {
    // Checked sample by sample because std::max keeps the old peak when v is NaN, so the peak
    // checks below would miss it.
    ASSERT_TRUE(std::isfinite(v));
    peak = std::max(peak, std::fabs(v));
  }
  EXPECT_LE(peak, 0.9f);
  EXPECT_GT(peak, 0.5f) << "loud enough to hear";
  // No click: the first and last samples are silent and the first and last millisecond quiet.
  EXPECT_LT(std::fabs(s.samples.front()), 0.01f);
  EXPECT_LT(std::fabs(s.samples.back()), 0.01f);
  // The start limit rises in a line, from about 0.02 at sample 0 to 0.9 at sample 43; 44 samples
  // at 44100 Hz last about 1 ms.
  for (size_t i = 0; i < 44; ++i) {  // a fade-in of at least a millisecond
    EXPECT_LE(std::fabs(s.samples[i]), 0.9f * static_cast<float>(i + 1) / 44.0f) << "start, sample " << i;
    EXPECT_LT(std::fabs(s.samples[s.samples.size() - 1 - i]), 0.05f) << "end, sample " << i;
  }
  EXPECT_EQ(GetParam().make().samples, s.samples) << "deterministic";
}

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(All, Sounds,
                         ::testing::Values(SoundCase{"click", game::art::clickSound},
                                           SoundCase{"thud0", [] { return game::art::thudSound(0); }},
                                           SoundCase{"thud1", [] { return game::art::thudSound(1); }},
                                           SoundCase{"crack", game::art::crackSound}),
                         [](const auto& info) { return info.param.name; });

TEST(Sounds, TheTwoThudsDiffer) {
  EXPECT_NE(game::art::thudSound(0).samples, game::art::thudSound(1).samples);
}

}  // namespace
