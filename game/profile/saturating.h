#pragma once
#include <cstdint>
#include <limits>

namespace game {

/// a + b, held at the ends of int instead of overflowing: a balance or an experience count that
/// wrapped to a negative value would be signed as genuine.
constexpr int saturatingAdd(int a, int b) {
  const std::int64_t r = static_cast<std::int64_t>(a) + b;
  if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

}  // namespace game
