/*
 * Supplies the shapes and brushes that the art is painted with, in pixel coordinates with y
 * running down. The distance functions return a value that is negative inside a shape and positive
 * outside. The brushes walk a box clipped to the image, turn a distance into an alpha and blend it
 * in, so later calls lie over earlier ones.
 */
#include "game/art/paint.h"

namespace game::art::paint {

// `part` is in source pixels and is clipped to the source only. The offset applies to the source's
// origin, not to the corner of `part`.
void blendImage(Image& dst, const Image& src, int ox, int oy, Box part) {
  const int y0 = std::max(part.y0, 0), y1 = std::min(part.y1, src.height);
  const int x0 = std::max(part.x0, 0), x1 = std::min(part.x1, src.width);
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* row = &src.pixels[static_cast<size_t>(y) * static_cast<size_t>(src.width)];
    for (int x = x0; x < x1; ++x)
      if ((row[x] >> 24) != 0) blend(dst, x + ox, y + oy, Image::unpack(row[x]));
  }
}

// The box starts inside out, so an empty image returns x0 > x1 and loops over it do nothing. x1
// and y1 are exclusive: a lone pixel at (3, 5) gives {3, 5, 4, 6}.
Box opaqueBox(const Image& img) {
  Box b{img.width, img.height, 0, 0};
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.alpha(x, y) != 0) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1);
        b.y1 = std::max(b.y1, y + 1);
      }
  return b;
}

// Keeps the smallest squared distance to an edge and flips the sign at each edge crossed by a
// horizontal ray, so concave outlines and either winding work. Needs at least one corner.
float sdPolygon(float x, float y, const eng::Vec2* v, int n) {
  float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
  float s = 1.0f;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    const float wx = x - v[i].x, wy = y - v[i].y;
    // The lower bound avoids dividing by zero when two neighbouring corners coincide.
    const float t = eng::clamp01((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-9f));
    const float bx = wx - ex * t, by = wy - ey * t;
    d = std::min(d, bx * bx + by * by);
    const bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// ra is the radius of the round end, rb that of the tip, with ra >= rb. For 10 and 4 the egg
// reaches 10 below its centre and 1.732 * 6 + 4, about 14.4, above.
float sdEgg(float x, float y, float cx, float cy, float ra, float rb) {
  constexpr float k = 1.7320508f;
  const float px = std::fabs(x - cx), py = cy - y;  // y up from here on
  const float r = ra - rb;
  float d;
  if (py < 0.0f)
    d = std::sqrt(px * px + py * py) - r;
  else if (k * (px + r) < py)
    d = std::sqrt(px * px + (py - k * r) * (py - k * r));
  else
    d = std::sqrt((px + r) * (px + r) + py * py) - 2.0f * r;
  return d - rb;
}

float sdStar(float x, float y, float cx, float cy, float ro, float ri, int n, float rot) {
  const float dx = x - cx, dy = y - cy;
  const float len = std::sqrt(dx * dx + dy * dy);
  const float an = kPi / static_cast<float>(n);
  float a = std::atan2(dy, dx) - rot;
  // Folds the angle into half a point, where one edge describes the whole star. With five points
  // an is 36 degrees, so 50 becomes 72 - 50 = 22.
  a = std::fmod(a, 2 * an);
  if (a < 0) a += 2 * an;
  if (a > an) a = 2 * an - a;  // fold into [0, an]
  const float qx = len * std::cos(a), qy = len * std::sin(a);
  const float ax = ro, ay = 0, bx = ri * std::cos(an), by = ri * std::sin(an);
  const float dist = sdSegment(qx, qy, ax, ay, bx, by);
  // Inside when on the centre's side of the edge A-B.
  const float side = (bx - ax) * (qy - ay) - (by - ay) * (qx - ax);
  const float sideO = (bx - ax) * (0 - ay) - (by - ay) * (0 - ax);
  return (side * sideO > 0) ? -dist : dist;
}

// Works on a heart of unit scale, mirrored by the fabs: round lobes above the diagonal, straight
// flanks below. The result is multiplied by s to return to pixels.
float sdHeart(float x, float y, float cx, float cy, float s) {
  float px = std::fabs((x - cx) / s), py = (cy - y) / s + 0.55f;  // y up, tip at py = 0
  auto dot2 = [](float a, float b) { return a * a + b * b; };
  float d;
  if (py + px > 1.0f) {
    d = std::sqrt(dot2(px - 0.25f, py - 0.75f)) - 0.35355339f;
  } else {
    const float m = 0.5f * std::max(px + py, 0.0f);
    d = std::sqrt(std::min(dot2(px, py - 1.0f), dot2(px - m, py - m))) * (px - py > 0 ? 1.0f : -1.0f);
  }
  return d * s;
}

float sdLeaf(float x, float y, float x0, float y0, float x1, float y1, float fat) {
  const float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
  const float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  const float c = dx / len, s = dy / len;
  const float lx = (x - mx) * c + (y - my) * s, ly = -(x - mx) * s + (y - my) * c;
  // Intersection of two circles (a vesica) gives the pointed ends.
  const float h = len * 0.5f, w = h * fat;
  // The radius of a circle through both tips that bulges w to the side: h = 10 and w = 5 give 125
  // / 10 = 12.5. The ends must differ and fat be positive.
  const float rr = (h * h + w * w) / (2 * w);
  return std::max(sdCircle(lx, ly, 0, w - rr, rr), sdCircle(lx, ly, 0, rr - w, rr));
}

void glow(Image& img, float cx, float cy, float r, Color c) {
  const Box b = Box::around(cx, cy, r, r);
  for (int y = std::max(b.y0, 0); y < std::min(b.y1, img.height); ++y)
    for (int x = std::max(b.x0, 0); x < std::min(b.x1, img.width); ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      // Squaring t below makes the glow fade quickly: halfway out, a quarter of the alpha is left.
      const float t = 1.0f - std::sqrt(dx * dx + dy * dy) / r;
      if (t > 0) blend(img, x, y, withAlpha(c, c.a * t * t));
    }
}

void stroke(Image& img, float ax, float ay, float bx, float by, float r, Color c) {
  // The extra pixel leaves room for the soft edge outside the radius.
  const Box b{static_cast<int>(std::floor(std::min(ax, bx) - r - 1)),
              static_cast<int>(std::floor(std::min(ay, by) - r - 1)),
              static_cast<int>(std::ceil(std::max(ax, bx) + r + 1)),
              static_cast<int>(std::ceil(std::max(ay, by) + r + 1))};
  for (int y = std::max(b.y0, 0); y < std::min(b.y1, img.height); ++y)
    for (int x = std::max(b.x0, 0); x < std::min(b.x1, img.width); ++x) {
      const float d =
          sdSegment(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, ax, ay, bx, by) - r;
      const float cov = coverage(d);
      if (cov > 0) blend(img, x, y, withAlpha(c, c.a * cov));
    }
}

void disc(Image& img, float cx, float cy, float r, Color c) { stroke(img, cx, cy, cx, cy, r, c); }

void sparkle(Image& img, float cx, float cy, float r, Color c) {
  glow(img, cx, cy, r * 0.9f, withAlpha(c, c.a * 0.45f));
  const Box b = Box::around(cx, cy, r, r);
  Style st;
  st.fill = c;
  st.shading = 0;
  drawShape(
      img, b, [&](float x, float y) { return sdStar(x, y, cx, cy, r, r * 0.22f, 4, -kPi / 2); }, st);
}

}  // namespace game::art::paint
