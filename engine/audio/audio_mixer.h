#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/sound_buffer.h"
#include "engine/core/engine.h"

namespace eng {

/// Plays sounds on the SDL audio device: up to kVoices at once, mono float buffers with a volume
/// each, summed and clamped. Get it with engine.system<AudioMixer>(). The device is opened on the
/// first play. Headless (setHeadless(true), set by the app before the engine starts) no device is
/// ever opened: plays are counted and voices run their course in real frame time without a sound,
/// so game code never knows the difference. A device that cannot be opened is logged once and the
/// mixer carries on the same silent way.
///
/// All calls are for the main thread; the device callback shares the voices under a mutex.
class AudioMixer : public System {
 public:
  static constexpr int kVoices = 16;
  static constexpr int kSampleRate = 44100;  ///< the device's rate; clips of other rates are resampled
  /// Names a started voice; 0 names none.
  using VoiceId = std::uint32_t;

  explicit AudioMixer(Engine& e);
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  static void setHeadless(bool h) { headless_ = h; }
  static bool headless() { return headless_; }

  /// Starts a voice at `volume` (clamped to 0..1); the oldest voice gives way when all are busy.
  /// Returns its id, or 0 when there is no sound to play (no clip, or an empty one).
  VoiceId play(std::shared_ptr<const SoundBuffer> clip, float volume);
  /// True until the voice has played to its end, was stopped or gave way.
  bool isPlaying(VoiceId v) const;
  void stop(VoiceId v);
  /// The voice's volume after clamping, 0 when it is not playing.
  float volume(VoiceId v) const;
  /// Plays started since the mixer was made (headless or not).
  long playCount() const { return plays_; }
  /// Voices sounding now.
  int playingCount() const;
  bool deviceOpen() const { return device_ != 0; }
  /// Silences the output (the window is away) without stopping anything: voices play on unheard
  /// and new plays start as usual, so unmuting brings back only what is still sounding.
  void setMuted(bool m) { muted_.store(m, std::memory_order_relaxed); }
  bool muted() const { return muted_.load(std::memory_order_relaxed); }

  /// Releases the clips of finished voices (never on the device thread); without a device, first
  /// advances the voices by the frame's real duration.
  void frameEnd() override;

  struct Voice {
    std::shared_ptr<const SoundBuffer> clip;
    double pos = 0;  ///< position in the clip, in its own samples
    float volume = 1;
    long serial = 0;  ///< start order; the smallest gives way first
    VoiceId id = 0;
    bool done = false;  ///< played to the end; left for the main thread to release
  };
  /// Mixes the voices that are not done into `out` (n samples at kSampleRate), advancing them:
  /// each sample is the sum of every voice's sample times its volume, clamped to [-1, 1]. A voice
  /// that reaches its end is marked done. The device callback runs this; it allocates nothing and
  /// frees nothing, and is a plain function so it can be tested without a device.
  static void mix(std::vector<Voice>& voices, float* out, int n);

 private:
  using Released = std::array<std::shared_ptr<const SoundBuffer>, kVoices>;
  static void callback(void* self, unsigned char* stream, int len);
  bool openDevice();
  // Moves the clips of finished voices into `out` and drops the voices; the caller holds mutex_.
  void reap(Released& out);
  Voice* find(VoiceId v);
  const Voice* find(VoiceId v) const;

  static inline bool headless_ = false;
  Engine& engine_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;  // at most kVoices; capacity reserved, so nothing reallocates
  unsigned device_ = 0;
  bool triedOpen_ = false;
  bool ownsSubsystem_ = false;
  long plays_ = 0;
  VoiceId nextId_ = 1;
  std::atomic<bool> muted_{false};
};

}  // namespace eng
