/*
 * Remembers the id of the voice it last started and turns calls on the source into mixer calls for
 * that voice.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/engine.h"

namespace eng {

void AudioSource::play() {
  AudioMixer& mixer = engine().system<AudioMixer>();
  // Harmless on the first play: id 0 matches no voice.
  mixer.stop(voice_);
  voice_ = mixer.play(clip, volume);
  if (voice_) ++plays_;
}

void AudioSource::stop() {
  if (!voice_) return;
  if (auto* mixer = engine().findSystem<AudioMixer>()) mixer->stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  if (!voice_) return false;
  auto* mixer = engine().findSystem<AudioMixer>();
  return mixer && mixer->isPlaying(voice_);
}

void AudioSource::destroyed() { stop(); }

}  // namespace eng
