#pragma once
// Synthesized sound effects. Each is mono, 44100 Hz, well under a second, peaks at 0.85 and
// fades in and out over a few milliseconds so that it starts and ends at silence (no click).
// Deterministic: the same call gives the same samples.
#include "engine/audio/sound_buffer.h"

namespace game::art {

inline constexpr int kSoundRate = 44100;

/// A short bright UI click (about 45 ms).
eng::SoundBuffer clickSound();

/// Number of landing thuds.
inline constexpr int kThudVariants = 2;
/// A landing thud: variant 0 a dull low thump (about 0.26 s), 1 a rounder thump with a small
/// second bounce (about 0.34 s). `variant` wraps round. The caller scales the volume.
eng::SoundBuffer thudSound(int variant);

/// An egg cracking: a short noisy crunch of shell crackles (about 0.36 s).
eng::SoundBuffer crackSound();

}  // namespace game::art
