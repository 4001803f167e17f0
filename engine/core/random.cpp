#include "engine/core/random.h"

namespace eng {

void Random::seed(std::uint64_t s) { state_ = s ^ 0x9E3779B97F4A7C15ull; }

// splitmix64: tiny, fast, and identical on every platform, unlike the std distributions.
std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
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

}  // namespace eng
