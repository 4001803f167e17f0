/*
 * Keeps a small list of voices that the main thread fills and the SDL device thread plays, both
 * under one mutex. play() appends a voice, mix() or a silent frameEnd() moves it along, and
 * whichever reaches the clip's end only marks it done. Removal is left to reap(), called from
 * play() and frameEnd() on the main thread, which carries the clips out of the lock before they
 * are freed. That keeps deallocation off the device thread and the time under the lock short.
 */
#include "engine/audio/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "engine/core/log.h"

namespace eng {

AudioMixer::AudioMixer(Engine& e) : engine_(e) { voices_.reserve(kVoices); }

AudioMixer::~AudioMixer() {
  // Must come before the members go, since the callback uses the voices and the mutex.
  if (device_) SDL_CloseAudioDevice(device_);  // waits for the callback to return
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::openDevice() {
  // Set before anything can fail, so a missing device is tried and logged once, not on every play.
  triedOpen_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logf("Audio: no audio subsystem ({}); playing silently", SDL_GetError());
    return false;
  }
  ownsSubsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &AudioMixer::callback;
  want.userdata = this;
  // No allowed changes: SDL converts to whatever the hardware wants, so mix() always sees our format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    logf("Audio: no audio device ({}); playing silently", SDL_GetError());
    return false;
  }
  // SDL opens devices paused; this starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// The caller holds mutex_, and the pointer is good only until the voices next change.
AudioMixer::Voice* AudioMixer::find(VoiceId v) {
  for (auto& voice : voices_)
    if (voice.id == v && v != 0) return &voice;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::find(VoiceId v) const { return const_cast<AudioMixer*>(this)->find(v); }

void AudioMixer::reap(Released& out) {
  size_t k = 0;
  for (auto& v : voices_)
    if (v.done && k < out.size()) out[k++] = std::move(v.clip);
  std::erase_if(voices_, [](const Voice& v) { return v.done; });
}

AudioMixer::VoiceId AudioMixer::play(std::shared_ptr<const SoundBuffer> clip, float volume) {
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
  ++plays_;
  if (!headless_ && !triedOpen_) openDevice();
  const VoiceId id = nextId_++;
  Released released;  // declared before the lock: the clips are freed after it is let go
  std::lock_guard lock(mutex_);
  // Finished voices go first; a sounding one is cut off only if all sixteen are still busy.
  if (static_cast<int>(voices_.size()) >= kVoices) reap(released);
  if (static_cast<int>(voices_.size()) >= kVoices) {
    auto oldest = std::min_element(voices_.begin(), voices_.end(),
                                   [](const Voice& a, const Voice& b) { return a.serial < b.serial; });
    oldest->done = true;
    reap(released);
  }
  // plays_ was raised above, so it doubles as a rising serial number.
  voices_.push_back({std::move(clip), 0.0, std::clamp(volume, 0.0f, 1.0f), plays_, id, false});
  return id;
}

bool AudioMixer::isPlaying(VoiceId v) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = find(v);
  return voice && !voice->done;
}

void AudioMixer::stop(VoiceId v) {
  std::lock_guard lock(mutex_);
  // Only marked here; the clip is released at the next reap().
  if (Voice* voice = find(v)) voice->done = true;
}

float AudioMixer::volume(VoiceId v) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = find(v);
  return voice && !voice->done ? voice->volume : 0.0f;
}

int AudioMixer::playingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done; }));
}

void AudioMixer::frameEnd() {
  Released released;  // declared before the lock: the clips are freed after it is let go
  std::lock_guard lock(mutex_);
  if (!device_) {
    // Stands in for the device: a 1/60 s frame moves a 44100 Hz clip on by 735 samples.
    const double dt = engine_.time.unscaledDeltaTime;
    for (auto& v : voices_) {
      if (v.done) continue;
      v.pos += dt * v.clip->sampleRate;
      if (v.pos >= static_cast<double>(v.clip->samples.size())) v.done = true;
    }
  }
  reap(released);
}

void AudioMixer::mix(std::vector<Voice>& voices, float* out, int n) {
  std::fill(out, out + n, 0.0f);
  for (auto& v : voices) {
    if (v.done || !v.clip) continue;
    const auto& s = v.clip->samples;
    // A 22050 Hz clip advances 0.5 per output sample, so every second output lies halfway between
    // two of its samples.
    const double step = static_cast<double>(v.clip->sampleRate) / kSampleRate;
    const double end = static_cast<double>(s.size());
    for (int i = 0; i < n && v.pos < end; ++i, v.pos += step) {
      // Linear interpolation between neighbouring samples; exact when the rates match.
      const auto k = static_cast<size_t>(v.pos);
      const float frac = static_cast<float>(v.pos - static_cast<double>(k));
      // The last sample has no neighbour, so it is held.
      const float a = s[k], b = k + 1 < s.size() ? s[k + 1] : a;
      out[i] += (a + (b - a) * frac) * v.volume;
    }
    if (v.pos >= end) v.done = true;
  }
  for (int i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::callback(void* self, unsigned char* stream, int len) {
  auto* m = static_cast<AudioMixer*>(self);
  std::lock_guard lock(m->mutex_);
  auto* out = reinterpret_cast<float*>(stream);
  const int n = len / static_cast<int>(sizeof(float));
  mix(m->voices_, out, n);
  // Silenced after mixing, so that muted voices still advance and end on time.
  if (m->muted()) std::fill(out, out + n, 0.0f);
}

}  // namespace eng
