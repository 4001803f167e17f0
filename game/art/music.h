#pragma once
// Synthesized music: one loop for the menus and one for runs. Made in code like the effects, no
// audio file. Each loop is mono at 44100 Hz, a whole number of bars long, and seamless: the tails
// of the last notes are folded back onto its start, so playing it again at its end does not click.
#include "engine/audio/sound_buffer.h"

namespace game::art {

enum class Tune {
  Menu,  ///< a calm plucked tune over soft chords, 96 beats a minute, 8 bars (20 s)
  Run,   ///< a bouncy bass, a light beat and a bright tune, 128 beats a minute, 8 bars (15 s)
};

/// Volume to play the loops at: well under the effects (which peak at 0.85 at full volume).
inline constexpr float kMusicVolume = 0.35f;

/// The loop, peaking at 0.8. Deterministic.
eng::SoundBuffer music(Tune tune);

}  // namespace game::art
