#pragma once
#include <algorithm>

#include "engine/core/math.h"

namespace eng {

/// An axis-aligned rectangle: (x, y) is the corner with the smallest coordinates. In world units
/// (y up) for the world, in reference units (y up) for the UI.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;

  constexpr float xMax() const { return x + w; }
  constexpr float yMax() const { return y + h; }
  constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  /// Touching edges count as overlapping, so an object exactly at the border is seen.
  constexpr bool overlaps(const Rect& o) const {
    return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
  }
  /// The common part; zero size (at the nearest corner) when they do not overlap.
  Rect intersect(const Rect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  static constexpr Rect fromMinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace eng
