#pragma once
#include <cstdint>
#include <string_view>

namespace game {

/// The one string hash behind every integrity value of the profile and of the run's extra coins:
/// 32-bit FNV-1a over the bytes, returned as a signed 32-bit int. Deterministic across launches,
/// machines and builds.
constexpr std::int32_t integrityHash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<std::int32_t>(h);
}

}  // namespace game
