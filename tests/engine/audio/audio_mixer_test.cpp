// The mixer: voices sum, clamp, resample and finish; headless engines play silently but count and
// keep time; a real device (SDL's dummy driver) drains voices from its own thread.
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"

using eng::AudioMixer;
using eng::AudioSource;
using eng::SoundBuffer;

namespace {

std::shared_ptr<const SoundBuffer> clip(std::vector<float> samples, int rate = AudioMixer::kSampleRate) {
  return std::make_shared<const SoundBuffer>(SoundBuffer{rate, std::move(samples)});
}

// A second of silence at the device rate.
std::shared_ptr<const SoundBuffer> seconds(float s) {
  return clip(std::vector<float>(static_cast<size_t>(s * AudioMixer::kSampleRate), 0.0f));
}

// Headless for the test's duration, as the app sets it for --headless.
class HeadlessAudio : public ::testing::Test {
 protected:
  HeadlessAudio() { AudioMixer::setHeadless(true); }
  ~HeadlessAudio() override { AudioMixer::setHeadless(false); }
  eng::Engine e;
  AudioSource& source(std::shared_ptr<const SoundBuffer> c) {
    auto& o = e.create("speaker");
    auto& s = o.add<AudioSource>();
    s.clip = std::move(c);
    e.activate(o);
    return s;
  }
};

}  // namespace

TEST(AudioMixer, VoicesSumWithTheirVolumesClampAndFinish) {
  std::vector<AudioMixer::Voice> voices{{clip({0.5f, 0.5f, 0.5f}), 0, 1.0f, 1},
                                        {clip({0.9f, -0.9f}), 0, 1.0f, 2}};
  float out[4];
  AudioMixer::mix(voices, out, 2);
  EXPECT_FLOAT_EQ(out[0], 1.0f);  // 1.4 clamped
  EXPECT_FLOAT_EQ(out[1], -0.4f);
  EXPECT_FALSE(voices[0].done);
  EXPECT_TRUE(voices[1].done);  // left for the main thread to release
  voices[0].volume = 0.5f;
  AudioMixer::mix(voices, out, 4);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);  // both ended: silence, not the old samples again
  EXPECT_TRUE(voices[0].done);
  voices.push_back({clip({-0.8f, -0.8f}), 0, 1.0f, 3});
  voices.push_back({clip({-0.8f}), 0, 1.0f, 4});
  AudioMixer::mix(voices, out, 2);
  EXPECT_FLOAT_EQ(out[0], -1.0f);  // clamped below too
  EXPECT_FLOAT_EQ(out[1], -0.8f);
}

TEST(AudioMixer, AClipOfHalfTheRatePlaysEachSampleForTwoAndInterpolates) {
  std::vector<AudioMixer::Voice> voices{{clip({0.0f, 1.0f, 0.5f}, AudioMixer::kSampleRate / 2), 0, 1.0f, 1}};
  float out[8];
  AudioMixer::mix(voices, out, 8);
  const float want[] = {0.0f, 0.5f, 1.0f, 0.75f, 0.5f, 0.5f, 0.0f, 0.0f};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << "sample " << i;
  EXPECT_TRUE(voices[0].done);
}

TEST_F(HeadlessAudio, SourcesCountPlaysClampVolumesAndKeepTimeWithoutADevice) {
  auto& s = source(nullptr);
  s.play();  // no clip: nothing
  EXPECT_EQ(s.playCount(), 0);
  EXPECT_FALSE(s.isPlaying());
  s.clip = seconds(0.5f);
  s.volume = 3;
  s.play();
  AudioMixer& mixer = e.system<AudioMixer>();
  EXPECT_EQ(s.playCount(), 1);
  EXPECT_EQ(mixer.playCount(), 1);
  EXPECT_FALSE(mixer.deviceOpen());
  EXPECT_TRUE(s.isPlaying());
  const AudioMixer::VoiceId loud = mixer.play(s.clip, 3), quiet = mixer.play(s.clip, -1);
  EXPECT_FLOAT_EQ(mixer.volume(loud), 1.0f);
  EXPECT_FLOAT_EQ(mixer.volume(quiet), 0.0f);
  EXPECT_TRUE(mixer.isPlaying(quiet));  // a silent voice still plays out
  // Half a second of real frames, whatever the time scale: the sound is over.
  e.time.timeScale = 0;
  for (int i = 0; i < 29; ++i) e.step(1.0f / 60);
  EXPECT_TRUE(s.isPlaying());
  e.step(1.0f / 60);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(mixer.playingCount(), 0);
}

TEST_F(HeadlessAudio, PlayRestartsTheSourceAndTheOldestOfSeventeenVoicesGivesWay) {
  auto& first = source(seconds(1));
  first.play();
  first.play();
  AudioMixer& mixer = e.system<AudioMixer>();
  EXPECT_EQ(mixer.playingCount(), 1);  // the second play cut the first off
  EXPECT_EQ(first.playCount(), 2);
  std::vector<AudioSource*> others;
  for (int i = 0; i < AudioMixer::kVoices - 1; ++i) {
    others.push_back(&source(seconds(1)));
    others.back()->play();
  }
  EXPECT_EQ(mixer.playingCount(), AudioMixer::kVoices);
  EXPECT_TRUE(first.isPlaying());
  source(seconds(1)).play();
  EXPECT_EQ(mixer.playingCount(), AudioMixer::kVoices);
  EXPECT_FALSE(first.isPlaying());
  for (auto* o : others) EXPECT_TRUE(o->isPlaying());
}

TEST_F(HeadlessAudio, ASoundEndsWithItsSource) {
  auto& s = source(seconds(1));
  s.play();
  e.destroy(s.object());
  e.step(1.0f / 60);
  EXPECT_EQ(e.system<AudioMixer>().playingCount(), 0);
}

TEST(AudioMixer, ADeviceThreadPlaysVoicesToTheirEnd) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // never make noise from a test
  AudioMixer::setHeadless(false);
  eng::Engine e;
  auto& o = e.create("speaker");
  auto& s = o.add<AudioSource>();
  s.clip = seconds(0.05f);
  e.activate(o);
  s.play();
  AudioMixer& mixer = e.system<AudioMixer>();
  if (!mixer.deviceOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  EXPECT_TRUE(s.isPlaying());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (s.isPlaying() && std::chrono::steady_clock::now() < deadline) {
    for (int i = 0; i < 8; ++i) mixer.play(s.clip, 0.1f);  // the callback mixes while we add voices
    e.step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(s.isPlaying());
}
