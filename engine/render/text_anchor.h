#pragma once
#include <cstdint>

#include "engine/core/math.h"

namespace eng {

/// Where text sits relative to its point (world text) or inside its rectangle (UI text).
enum class TextAnchor : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

/// The anchor as fractions from the bottom-left (0..1 on each axis).
constexpr Vec2 anchorFraction(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

}  // namespace eng
