#pragma once
#include <vector>

namespace eng {

/// A mono sound in memory: float samples in [-1, 1] at `sampleRate` Hz. Synthesizers fill these;
/// the mixer plays them.
struct SoundBuffer {
  int sampleRate = 44100;
  std::vector<float> samples;
  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

}  // namespace eng
