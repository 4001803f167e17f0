#pragma once
#include <memory>

#include "engine/audio/sound_buffer.h"
#include "engine/core/component.h"

namespace eng {

/// A sound on a scene object, played through the engine's AudioMixer.
class AudioSource : public Component {
 public:
  std::shared_ptr<const SoundBuffer> clip;
  float volume = 1;  ///< 0..1; values outside are clamped when played

  void play();
  /// Times play() started a sound on this source.
  int playCount() const { return plays_; }

 private:
  int plays_ = 0;
};

}  // namespace eng
