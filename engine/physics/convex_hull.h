#pragma once
#include <vector>

#include "engine/core/math.h"

namespace eng {

/// Replaces `points` by their convex hull, counter-clockwise, starting at the lowest-left point,
/// without duplicates (points closer than `weld` count as one) and without points along an edge.
/// Fewer than 3 points remain when the points enclose no area.
void convexHull(std::vector<Vec2>& points, float weld);

/// Twice the signed area of a polygon (positive when counter-clockwise).
float doubleArea(const std::vector<Vec2>& polygon);

}  // namespace eng
