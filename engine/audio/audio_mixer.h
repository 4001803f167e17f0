#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/sound_buffer.h"
#include "engine/core/engine.h"

namespace eng {

/// Plays sounds on the SDL audio device: up to kVoices at once, mono float buffers with a volume
/// each, summed and clamped. Get it with engine.system<AudioMixer>(). Headless (setHeadless(true),
/// set by the app before the engine starts) no device is ever opened and plays are only counted,
/// so game code never knows the difference.
class AudioMixer : public System {
 public:
  static constexpr int kVoices = 16;
  static constexpr int kSampleRate = 44100;

  explicit AudioMixer(Engine& e);
  ~AudioMixer() override;

  static void setHeadless(bool h) { headless_ = h; }
  static bool headless() { return headless_; }

  /// Starts a voice; the oldest voice gives way when all are busy. Returns false when there is no
  /// sound to play.
  bool play(std::shared_ptr<const SoundBuffer> clip, float volume);
  /// Plays started since the mixer was made (headless or not).
  long playCount() const { return plays_; }
  bool deviceOpen() const { return device_ != 0; }

  struct Voice {
    std::shared_ptr<const SoundBuffer> clip;
    size_t pos = 0;
    float volume = 1;
    long serial = 0;
  };
  /// Mixes `voices` into `out` (n samples), advancing them; finished voices are dropped. The
  /// device callback runs this; it is a plain function so it can be tested without a device.
  static void mix(std::vector<Voice>& voices, float* out, int n);

 private:
  static void callback(void* self, unsigned char* stream, int len);
  bool openDevice();

  static inline bool headless_ = false;
  std::mutex mutex_;
  std::vector<Voice> voices_;
  unsigned device_ = 0;
  bool triedOpen_ = false;
  long plays_ = 0;
};

}  // namespace eng
