// The mixer: voices sum, clamp and finish; a headless engine plays silently but counts.
#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"

using eng::AudioMixer;

TEST(AudioMixer, VoicesSumWithTheirVolumesClampAndFinish) {
  auto a = std::make_shared<eng::SoundBuffer>();
  a->samples = {0.5f, 0.5f, 0.5f};
  auto b = std::make_shared<eng::SoundBuffer>();
  b->samples = {0.9f, -0.9f};
  std::vector<AudioMixer::Voice> voices{{a, 0, 1.0f, 1}, {b, 0, 1.0f, 2}};
  float out[4];
  AudioMixer::mix(voices, out, 2);
  EXPECT_FLOAT_EQ(out[0], 1.0f);  // 1.4 clamped
  EXPECT_FLOAT_EQ(out[1], -0.4f);
  ASSERT_EQ(voices.size(), 1u);   // b finished
  voices[0].volume = 0.5f;
  AudioMixer::mix(voices, out, 4);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);
  EXPECT_TRUE(voices.empty());
}

TEST(AudioMixer, HeadlessSourcesCountPlaysWithoutADevice) {
  AudioMixer::setHeadless(true);
  eng::Engine e;
  auto& o = e.create("s");
  auto& src = o.add<eng::AudioSource>();
  e.activate(o);
  src.play();  // no clip: nothing
  src.clip = std::make_shared<eng::SoundBuffer>(eng::SoundBuffer{44100, {0.1f}});
  src.play();
  src.play();
  EXPECT_EQ(src.playCount(), 2);
  EXPECT_FALSE(e.system<AudioMixer>().deviceOpen());
}
