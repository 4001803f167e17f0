#include "engine/audio/audio_mixer.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

AudioMixer::AudioMixer(Engine&) { voices_.reserve(kVoices); }

AudioMixer::~AudioMixer() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool AudioMixer::openDevice() {
  triedOpen_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logf("Audio: no audio subsystem ({}); playing silently", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &AudioMixer::callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    logf("Audio: no audio device ({}); playing silently", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool AudioMixer::play(std::shared_ptr<const SoundBuffer> clip, float volume) {
  if (!clip || clip->samples.empty()) return false;
  ++plays_;
  if (headless_) return true;
  if (!device_ && !triedOpen_ && !openDevice()) return true;
  if (!device_) return true;
  std::lock_guard lock(mutex_);
  if (static_cast<int>(voices_.size()) >= kVoices)
    voices_.erase(std::min_element(voices_.begin(), voices_.end(),
                                   [](const Voice& a, const Voice& b) { return a.serial < b.serial; }));
  voices_.push_back({std::move(clip), 0, std::clamp(volume, 0.0f, 1.0f), plays_});
  return true;
}

void AudioMixer::mix(std::vector<Voice>& voices, float* out, int n) {
  std::fill(out, out + n, 0.0f);
  for (auto& v : voices) {
    const auto& s = v.clip->samples;
    const size_t take = std::min(static_cast<size_t>(n), s.size() - v.pos);
    for (size_t i = 0; i < take; ++i) out[i] += s[v.pos + i] * v.volume;
    v.pos += take;
  }
  for (int i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  std::erase_if(voices, [](const Voice& v) { return v.pos >= v.clip->samples.size(); });
}

void AudioMixer::callback(void* self, unsigned char* stream, int len) {
  auto* m = static_cast<AudioMixer*>(self);
  std::lock_guard lock(m->mutex_);
  mix(m->voices_, reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

}  // namespace eng
