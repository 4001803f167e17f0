#include "engine/core/random.h"

namespace eng {

namespace {
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// One splitmix64 step from state `x`: the stream's next draw, and what spreads neighbouring seeds
// far apart.
std::uint64_t mix(std::uint64_t x) {
  x += kGolden;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Each stream's salt: the same run seed gives the three streams unrelated sequences.
constexpr std::uint64_t kCourseSalt = 0xC0C0A5E5ull, kGameplaySalt = 0x6A3E91A7ull,
                        kCosmeticSalt = 0xC05E71C5ull;
}  // namespace

void Random::reseed(std::uint64_t s) { state_ = s ^ kGolden; }

std::uint64_t Random::next() {
  const std::uint64_t z = mix(state_);
  state_ += kGolden;
  return z;
}

float Random::value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  const std::uint32_t bits = static_cast<std::uint32_t>(next() >> 40);
  return static_cast<float>(bits) / 16777215.0f;
}

float Random::range(float a, float b) { return a + (b - a) * value(); }

int Random::rangeInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return minInclusive + static_cast<int>(next() % span);
}

Random& Random::launch() {
  static Random r(0);
  return r;
}
Random& Random::course() {
  static Random r(mix(kCourseSalt));
  return r;
}
Random& Random::gameplay() {
  static Random r(mix(kGameplaySalt));
  return r;
}
Random& Random::cosmetic() {
  static Random r(mix(kCosmeticSalt));
  return r;
}

void Random::seed(std::uint64_t s) {
  launch().reseed(s);
  seedRun(mix(s));
}

std::uint64_t Random::nextRunSeed() { return launch().next(); }

void Random::seedRun(std::uint64_t runSeed) {
  runSeed_ = runSeed;
  course().reseed(mix(runSeed ^ kCourseSalt));
  gameplay().reseed(mix(runSeed ^ kGameplaySalt));
  cosmetic().reseed(mix(runSeed ^ kCosmeticSalt));
}

}  // namespace eng
