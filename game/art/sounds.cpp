/*
 * Builds short effect sounds sample by sample from sines, decaying envelopes and filtered noise. A
 * public function takes a zeroed buffer from silence(), writes or adds its layers, and hands it to
 * finish() for levelling and fading, so the layers need only be balanced against each other. The
 * random generator is local to the call and has a fixed seed, which makes the result repeat;
 * adding or reordering draws changes the noise that follows.
 */
#include "game/art/sounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/art/paint.h"

namespace game::art {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPeak = 0.85f;

eng::SoundBuffer silence(float seconds) {
  eng::SoundBuffer b;
  b.sampleRate = kSoundRate;
  b.samples.assign(static_cast<size_t>(seconds * static_cast<float>(kSoundRate)), 0.0f);
  return b;
}

// A two-pole band-pass filter (RBJ cookbook), for coloured noise.
struct BandPass {
  // The last two inputs and outputs carry over between calls, so one filter serves one stream, fed
  // in sample order. The middle input coefficient of this band-pass is zero and left out.
  float b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  BandPass(float f0, float q) {
    const float w = kTwoPi * f0 / static_cast<float>(kSoundRate), alpha = std::sin(w) / (2 * q),
                a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  float operator()(float x) {
    const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Scales to the common peak, then fades both ends to exact silence.
eng::SoundBuffer finish(eng::SoundBuffer b, float fadeInMs, float fadeOutMs) {
  float peak = 0;
  for (float s : b.samples) peak = std::max(peak, std::fabs(s));
  // An all-zero buffer is left alone, as scaling would divide by zero. Scaling precedes the fades,
  // so a peak inside a fade ends up below kPeak.
  if (peak > 0)
    for (float& s : b.samples) s *= kPeak / peak;
  const size_t n = b.samples.size();
  const size_t in = std::min(n, static_cast<size_t>(fadeInMs * 0.001f * kSoundRate));
  const size_t out = std::min(n, static_cast<size_t>(fadeOutMs * 0.001f * kSoundRate));
  for (size_t i = 0; i < in; ++i) b.samples[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) b.samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
  return b;
}

float noise(paint::Rng& rng) { return rng.uniform() * 2 - 1; }

}  // namespace

eng::SoundBuffer clickSound() {
  eng::SoundBuffer b = silence(0.045f);
  paint::Rng rng(3);
  float phase = 0, phase2 = 0;
  BandPass tick(4200, 1.5f);
  for (size_t i = 0; i < b.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kSoundRate;
    const float f = 1900 - 500 * std::min(t / 0.02f, 1.0f);
    // Phase is summed step by step because the pitch falls from 1900 to 1400 Hz within 20 ms;
    // multiplying time by a moving frequency would bend the pitch wrongly.
    phase += kTwoPi * f / kSoundRate;
    phase2 += kTwoPi * f * 1.5f / kSoundRate;
    const float tone = (std::sin(phase) + 0.3f * std::sin(phase2)) * std::exp(-t / 0.009f);
    const float snap = tick(noise(rng)) * std::exp(-t / 0.0015f) * 2.0f;
    b.samples[i] = tone + snap;
  }
  return finish(std::move(b), 1.0f, 6.0f);
}

eng::SoundBuffer thudSound(int variant) {
  // Adding the count handles negatives: -1 % 2 is -1, plus 2 is 1, so -1 picks the bouncy thud.
  variant = ((variant % kThudVariants) + kThudVariants) % kThudVariants;
  const bool bouncy = variant == 1;
  eng::SoundBuffer b = silence(bouncy ? 0.34f : 0.26f);
  paint::Rng rng(bouncy ? 17 : 11);
  float phase = 0;
  // Pitched a little higher than a real thump, with overtones and a knock in the mids: phone
  // speakers play next to nothing below about 150 Hz.
  const float f0 = bouncy ? 190.0f : 145.0f, f1 = bouncy ? 92.0f : 68.0f;
  BandPass knockBand(bouncy ? 520.0f : 380.0f, 1.2f);
  auto thump = [&](float t, float amp) {
    // Keeps the second bounce silent until it starts; for negative t the exponentials would grow
    // huge.
    if (t < 0) return 0.0f;
    const float attack = 1 - std::exp(-t / 0.002f);
    return amp * attack * std::exp(-t / (bouncy ? 0.06f : 0.075f));
  };
  for (size_t i = 0; i < b.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kSoundRate;
    // The second bounce starts the pitch glide again, a little higher.
    const float tb = bouncy && t > 0.13f ? t - 0.13f : t;
    // At the bounce the pitch jumps from about 96 to 200 Hz (92 + 98 × 1.1). The phase is not
    // reset, so the wave itself has no step.
    const float f = f1 + (f0 - f1) * std::exp(-tb / 0.04f) * (bouncy && t > 0.13f ? 1.1f : 1.0f);
    phase += kTwoPi * f / kSoundRate;
    float env = thump(t, 1.0f);
    if (bouncy) env += thump(t - 0.13f, 0.4f);
    const float body = std::sin(phase) + 0.5f * std::sin(2 * phase) + 0.22f * std::sin(3 * phase);
    // A dull knock of band-passed noise at the moment of impact.
    const float knock =
        knockBand(noise(rng)) * 4.0f *
        (std::exp(-t / 0.025f) + (bouncy && t > 0.13f ? 0.5f * std::exp(-(t - 0.13f) / 0.02f) : 0.0f));
    b.samples[i] = body * env + knock;
  }
  return finish(std::move(b), 1.5f, 20.0f);
}

eng::SoundBuffer crackSound() {
  eng::SoundBuffer b = silence(0.36f);
  paint::Rng rng(29);
  // The first crunch, then a handful of ever sparser crackles of shell.
  struct Crackle {
    float at, freq, amp, decay;
  };
  std::vector<Crackle> crackles{{0.0f, 2600, 1.0f, 0.03f}};
  float t = 0.008f;
  while (t < 0.26f) {
    crackles.push_back(
        {t, rng.range(1800, 5200), rng.range(0.35f, 0.9f) * (1 - t * 2.5f), rng.range(0.004f, 0.009f)});
    // Near t = 0.25 the gaps are three times as long as drawn. Stopping at 0.26 s also keeps the
    // amplitude factor 1 - 2.5t above 0.35.
    t += rng.range(0.006f, 0.03f) * (1 + t * 8);
  }
  for (const Crackle& c : crackles) {
    BandPass bp(c.freq, 2.2f);
    const size_t start = static_cast<size_t>(c.at * kSoundRate);
    // After seven decay times a crackle is below 0.1% of its level. Starts lie before 0.26 s in a
    // 0.36 s buffer, so the unsigned subtraction cannot wrap.
    const size_t len = std::min(b.samples.size() - start, static_cast<size_t>((c.decay * 7) * kSoundRate));
    for (size_t k = 0; k < len; ++k) {
      const float tt = static_cast<float>(k) / kSoundRate;
      b.samples[start + k] += bp(noise(rng)) * c.amp * std::exp(-tt / c.decay) * 3.0f;
    }
  }
  // A hollow knock of the shell under it all.
  float phase = 0;
  for (size_t i = 0; i < b.samples.size(); ++i) {
    const float tt = static_cast<float>(i) / kSoundRate;
    phase += kTwoPi * (520 - 180 * std::min(tt / 0.05f, 1.0f)) / kSoundRate;
    b.samples[i] += 0.35f * std::sin(phase) * std::exp(-tt / 0.03f);
  }
  return finish(std::move(b), 1.0f, 25.0f);
}

}  // namespace game::art
