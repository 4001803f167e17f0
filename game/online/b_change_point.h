#pragma once
#include "engine/core/math.h"
#include "engine/net/wire.h"

namespace game {

/// A point of the online course where the background colour changes: around `x_cor` the camera
/// blends to `changeTo`. It travels as the networking layer's colour stop (20 bytes: x, r, g, b, a).
struct BChangePoint {
  /// Horizontal world position at which the change is centred.
  float x_cor = 0;
  /// The background colour after the change.
  eng::Color changeTo{};

  bool operator==(const BChangePoint&) const = default;

  eng::net::ColourStop toWire() const { return {x_cor, changeTo}; }
  static BChangePoint fromWire(const eng::net::ColourStop& s) { return {s.x, s.colour}; }
};

}  // namespace game
