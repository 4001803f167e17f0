#pragma once
#include <cstdint>

namespace eng {

/// The game's one random generator; every draw goes through it so a seed replays a run.
class Random {
 public:
  static void seed(std::uint64_t s);
  /// Uniform float in [0, 1], both ends included.
  static float value();
  /// Uniform float in [a, b], both ends included.
  static float range(float a, float b);
  /// Uniform int in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int rangeInt(int minInclusive, int maxExclusive);

 private:
  static std::uint64_t next();
  static inline std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace eng
