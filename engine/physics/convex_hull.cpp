#include "engine/physics/convex_hull.h"

#include <algorithm>

namespace eng {

namespace {
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
}  // namespace

void convexHull(std::vector<Vec2>& pts, float weld) {
  // Welding first, the way Box2D does, so the hull never keeps two points Box2D would merge.
  std::vector<Vec2> unique;
  unique.reserve(pts.size());
  for (Vec2 p : pts)
    if (std::none_of(unique.begin(), unique.end(),
                     [&](Vec2 q) { return (p - q).lengthSquared() < weld * weld; }))
      unique.push_back(p);
  std::sort(unique.begin(), unique.end(),
            [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (unique.size() < 3) {
    pts = std::move(unique);
    return;
  }
  // Andrew's monotone chain: lower hull left to right, then upper hull back.
  std::vector<Vec2> hull(unique.size() * 2);
  size_t k = 0;
  for (Vec2 p : unique) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  for (size_t i = unique.size() - 1, lower = k + 1; i-- > 0;) {
    const Vec2 p = unique[i];
    while (k >= lower && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  hull.resize(k - 1);  // the last point repeats the first
  pts = std::move(hull);
}

float doubleArea(const std::vector<Vec2>& poly) {
  float a = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - p.y * q.x;
  }
  return a;
}

}  // namespace eng
