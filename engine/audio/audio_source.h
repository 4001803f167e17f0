#pragma once
#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/sound_buffer.h"
#include "engine/core/component.h"

namespace eng {

/// A sound on a scene object, played through the engine's AudioMixer. Like a tape deck: play()
/// starts the clip from its beginning, cutting off what this source was playing.
class AudioSource : public Component {
 public:
  std::shared_ptr<const SoundBuffer> clip;
  float volume = 1;  ///< 0..1; values outside are clamped; read when play() is called

  /// Starts the clip; nothing happens without a clip (or with an empty one).
  void play();
  void stop();
  /// Playing now (headless too: the clip runs its length in real frame time).
  bool isPlaying() const;
  /// Times play() started a sound on this source.
  int playCount() const { return plays_; }

  /// Stops the sound: it ends with its source.
  void destroyed() override;

 private:
  int plays_ = 0;
  AudioMixer::VoiceId voice_ = 0;
};

}  // namespace eng
