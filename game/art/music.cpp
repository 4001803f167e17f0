#include "game/art/music.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/art/paint.h"
#include "game/art/sounds.h"

namespace game::art {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float midiHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

enum class Voice { Pluck, Pad, Bass, Lead, Hat, Kick };

/// Adds one note to the loop at `start` seconds for `length` seconds (its release runs past the
/// length); anything past the loop's end wraps round to its start.
void note(std::vector<float>& out, Voice v, int midi, float start, float length, float gain) {
  const float rate = static_cast<float>(kSoundRate), hz = midiHz(midi);
  const float release = v == Voice::Pad ? 0.6f : (v == Voice::Hat ? 0.0f : 0.12f);
  const float total = length + release;
  const size_t n = out.size();
  const auto first = static_cast<size_t>(start * rate);
  const auto count = static_cast<size_t>(total * rate);
  paint::Rng rng(static_cast<std::uint64_t>(midi) * 7919u + first);
  float lp = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / rate;
    const float ph = kTwoPi * hz * t;
    float s = 0, env = 0;
    switch (v) {
      case Voice::Pluck:  // a soft triangle that dies away quickly
        s = 2.0f / 3.14159f * std::asin(std::sin(ph)) * 0.8f + 0.2f * std::sin(2 * ph);
        env = std::exp(-t * 5.0f) * std::min(1.0f, t * 400.0f);
        break;
      case Voice::Pad:  // two detuned sines that swell in and out
        s = 0.5f * std::sin(ph * 0.997f) + 0.5f * std::sin(ph * 1.003f) + 0.15f * std::sin(2 * ph);
        env = std::min(1.0f, t / 0.5f) * (t > length ? std::max(0.0f, 1 - (t - length) / release) : 1.0f);
        break;
      case Voice::Bass:  // a round sine with a little bite at the start
        s = std::sin(ph) + 0.25f * std::sin(2 * ph) * std::exp(-t * 20.0f);
        env = std::min(1.0f, t * 300.0f) * std::exp(-t * 2.2f);
        break;
      case Voice::Lead:  // a square-ish tone, softened
        s = std::tanh(2.5f * std::sin(ph)) * 0.6f + 0.2f * std::sin(3 * ph);
        env = std::min(1.0f, t * 200.0f) * std::exp(-t * 3.0f);
        break;
      case Voice::Hat:  // filtered noise tick
        lp += (rng.uniform() * 2 - 1 - lp) * 0.6f;
        s = (rng.uniform() * 2 - 1) - lp;
        env = std::exp(-t * 60.0f);
        break;
      case Voice::Kick:  // a falling sine thump
        s = std::sin(kTwoPi * (55.0f * t + 60.0f * (1 - std::exp(-t * 30.0f)) / 30.0f));
        env = std::exp(-t * 9.0f);
        break;
    }
    if (v != Voice::Pad && v != Voice::Hat && t > length) env *= std::max(0.0f, 1 - (t - length) / release);
    out[(first + i) % n] += s * env * gain;
  }
}

eng::SoundBuffer finish(std::vector<float> samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  if (peak > 0)
    for (float& s : samples) s *= 0.8f / peak;
  eng::SoundBuffer b;
  b.sampleRate = kSoundRate;
  b.samples = std::move(samples);
  return b;
}

// Chords of the loops: C, A minor, F, G, as root notes and triads.
constexpr int kRoots[4] = {48, 45, 41, 43};
constexpr int kTriads[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};

eng::SoundBuffer menuTune() {
  const float beat = 60.0f / 96.0f;
  const int bars = 8;
  std::vector<float> out(static_cast<size_t>(static_cast<float>(bars) * 4 * beat * kSoundRate), 0.0f);
  // An arpeggio pattern over each chord, with a small tune on top every other bar.
  constexpr int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
  constexpr int tune[8][4] = {{76, 74, 72, 74}, {0, 0, 0, 0}, {72, 71, 69, 67}, {0, 0, 0, 0},
                              {76, 79, 77, 76}, {0, 0, 0, 0}, {74, 72, 71, 72}, {0, 0, 0, 0}};
  for (int bar = 0; bar < bars; ++bar) {
    const int c = bar % 4;
    const float t0 = static_cast<float>(bar) * 4 * beat;
    for (int k : kTriads[c]) note(out, Voice::Pad, k, t0, 4 * beat - 0.3f, 0.10f);
    note(out, Voice::Bass, kRoots[c], t0, 2 * beat, 0.35f);
    note(out, Voice::Bass, kRoots[c] + 7, t0 + 2 * beat, 2 * beat, 0.25f);
    for (int i = 0; i < 8; ++i)
      note(out, Voice::Pluck, kTriads[c][arp[i]] + 12, t0 + static_cast<float>(i) * beat * 0.5f, beat * 0.45f,
           0.16f);
    for (int i = 0; i < 4; ++i)
      if (tune[bar][i])
        note(out, Voice::Pluck, tune[bar][i], t0 + static_cast<float>(i) * beat, beat * 0.9f, 0.28f);
  }
  return finish(std::move(out));
}

eng::SoundBuffer runTune() {
  const float beat = 60.0f / 128.0f;
  const int bars = 8;
  std::vector<float> out(static_cast<size_t>(static_cast<float>(bars) * 4 * beat * kSoundRate), 0.0f);
  constexpr int melody[8][8] = {{72, 0, 76, 79, 0, 76, 79, 81}, {79, 0, 76, 0, 72, 0, 74, 76},
                                {77, 0, 81, 0, 79, 77, 76, 0},  {74, 0, 79, 0, 77, 76, 74, 71},
                                {72, 0, 76, 79, 0, 76, 79, 84}, {81, 0, 79, 0, 76, 0, 79, 81},
                                {77, 0, 76, 74, 72, 0, 74, 76}, {74, 0, 71, 0, 67, 0, 0, 0}};
  for (int bar = 0; bar < bars; ++bar) {
    const int c = bar % 4;
    const float t0 = static_cast<float>(bar) * 4 * beat;
    for (int i = 0; i < 8; ++i) {
      const float t = t0 + static_cast<float>(i) * beat * 0.5f;
      // Bass on the eighths, jumping an octave on the off-beats.
      note(out, Voice::Bass, kRoots[c] + (i % 2 ? 12 : 0), t, beat * 0.4f, 0.3f);
      note(out, Voice::Hat, 0, t + beat * 0.25f, 0.05f, i % 2 ? 0.05f : 0.08f);
      if (melody[bar][i]) note(out, Voice::Lead, melody[bar][i], t, beat * 0.45f, 0.13f);
    }
    for (int i = 0; i < 4; i += 2) note(out, Voice::Kick, 0, t0 + static_cast<float>(i) * beat, 0.25f, 0.45f);
    for (int k : kTriads[c]) note(out, Voice::Pluck, k, t0 + beat, beat * 0.3f, 0.07f);
    for (int k : kTriads[c]) note(out, Voice::Pluck, k, t0 + 3 * beat, beat * 0.3f, 0.07f);
  }
  return finish(std::move(out));
}

}  // namespace

eng::SoundBuffer music(Tune tune) { return tune == Tune::Menu ? menuTune() : runTune(); }

}  // namespace game::art
