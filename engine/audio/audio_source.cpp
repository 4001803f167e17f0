#include "engine/audio/audio_source.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"

namespace eng {

void AudioSource::play() {
  if (engine().system<AudioMixer>().play(clip, volume)) ++plays_;
}

}  // namespace eng
