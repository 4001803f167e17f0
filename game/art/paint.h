#pragma once
// The small painting kit that every procedural picture of game::art is made with: colours, a
// deterministic random source, signed distance functions in pixel space, and one shape painter
// that gives every picture the same look (antialiased edge, soft outline, pillow shading with
// the light from the top-left, optional gloss).
//
// Pixel space: x to the right, y DOWN (rows top to bottom, as in eng::Image), pixel centres at
// (x + 0.5, y + 0.5). A signed distance is negative inside the shape, in pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace game::art::paint {

using eng::Color;
using eng::Image;

constexpr float kPi = 3.14159265358979323846f;

// ---------------------------------------------------------------- colours

/// A colour from 0xRRGGBB.
constexpr Color rgb(std::uint32_t hex, float a = 1.0f) {
  return {static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
          static_cast<float>(hex & 255) / 255.0f, a};
}
constexpr Color mix(Color a, Color b, float t) { return Color::lerp(a, b, t); }
/// Mixes only r, g, b; keeps a's alpha.
constexpr Color mixRgb(Color a, Color b, float t) {
  t = eng::clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}
constexpr Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
/// Towards white by t (0..1), alpha kept.
constexpr Color lighten(Color c, float t) { return mixRgb(c, {1, 1, 1, 1}, t); }
/// Towards a deep, slightly blue-purple shadow by t (0..1), alpha kept: shadows stay colourful.
constexpr Color darken(Color c, float t) {
  return mixRgb(c, {c.r * 0.30f, c.g * 0.28f, c.b * 0.38f + 0.04f, c.a}, t);
}
/// The soft outline colour for a fill: a darker, more saturated version of it.
constexpr Color outlineOf(Color c) { return withAlpha(darken(c, 0.78f), 0.92f); }

// ---------------------------------------------------------------- randomness

/// splitmix64: deterministic everywhere, seeded per picture so art never touches the game's
/// own random generator (art made at start-up must not change a seeded run).
struct Rng {
  std::uint64_t state;
  explicit constexpr Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  constexpr std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, 1).
  constexpr float uniform() { return static_cast<float>(next() >> 40) / 16777216.0f; }
  constexpr float range(float a, float b) { return a + (b - a) * uniform(); }
  /// Uniform whole number in [lo, hi).
  constexpr int rangeInt(int lo, int hi) {
    return hi <= lo ? lo : lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo));
  }
};

constexpr std::uint32_t hash32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}
/// A hash of two integers and a seed as a float in [0, 1).
constexpr float hash01(int x, int y, std::uint32_t seed) {
  return static_cast<float>(hash32(static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                                   hash32(static_cast<std::uint32_t>(y) + seed * 0x85EBCA77u)) >>
                            8) /
         16777216.0f;
}
/// Smooth 1D value noise in [0, 1], period-free.
inline float noise1(float x, std::uint32_t seed) {
  const float fl = std::floor(x);
  const int i = static_cast<int>(fl);
  const float f = x - fl, s = f * f * (3 - 2 * f);
  return eng::lerp(hash01(i, 0, seed), hash01(i + 1, 0, seed), s);
}

// ---------------------------------------------------------------- helpers

constexpr float smoothstep(float e0, float e1, float x) {
  const float t = eng::clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
/// Antialiased coverage of a pixel at signed distance d (pixels).
constexpr float coverage(float d) { return eng::clamp01(0.5f - d); }
/// Polynomial smooth minimum: soft unions of blobs (k: blend radius in pixels).
inline float smin(float a, float b, float k) {
  const float h = std::max(k - std::fabs(a - b), 0.0f) / k;
  return std::min(a, b) - h * h * k * 0.25f;
}

/// Integer pixel box [x0, x1) x [y0, y1).
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  static Box around(float cx, float cy, float rx, float ry) {
    return {static_cast<int>(std::floor(cx - rx - 2)), static_cast<int>(std::floor(cy - ry - 2)),
            static_cast<int>(std::ceil(cx + rx + 2)), static_cast<int>(std::ceil(cy + ry + 2))};
  }
  static Box all(const Image& img) { return {0, 0, img.width, img.height}; }
};

/// Straight-alpha "over": paints c (its alpha already multiplied by coverage) onto the pixel.
inline void blend(Image& img, int x, int y, Color c) {
  if (!img.contains(x, y)) return;
  const float sa = eng::clamp01(c.a);
  if (sa <= 0.0f) return;
  std::uint32_t& p = img.at(x, y);
  if (sa >= 1.0f || (p >> 24) == 0) {
    p = Image::pack({c.r, c.g, c.b, sa});
    return;
  }
  constexpr float kInv255 = 1.0f / 255.0f;  // multiplications: divisions here were a hot spot
  const float dr = static_cast<float>(p & 255) * kInv255, dg = static_cast<float>((p >> 8) & 255) * kInv255;
  const float db = static_cast<float>((p >> 16) & 255) * kInv255, da = static_cast<float>(p >> 24) * kInv255;
  const float k = da * (1 - sa), oa = sa + k, inv = 1.0f / oa;
  p = Image::pack({(c.r * sa + dr * k) * inv, (c.g * sa + dg * k) * inv, (c.b * sa + db * k) * inv, oa});
}
/// Straight-alpha "over" of a whole image at an offset (no scaling); only the part of `src`
/// inside `part` (source pixels) is looked at, all of it by default.
void blendImage(Image& dst, const Image& src, int ox, int oy, Box part = {0, 0, 1 << 30, 1 << 30});
/// The smallest box holding every pixel of `img` that is not fully transparent (empty if none).
Box opaqueBox(const Image& img);

// ---------------------------------------------------------------- distances (pixels)

inline float sdCircle(float x, float y, float cx, float cy, float r) {
  return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r;
}
/// Ellipse: a cheap approximation, exact on the axes and good enough for antialiasing.
inline float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float px = (x - cx) / rx, py = (y - cy) / ry;
  const float k0 = std::sqrt(px * px + py * py);
  if (k0 < 1e-6f) return -std::min(rx, ry);
  const float k1 = std::sqrt(px * px / rx / rx + py * py / ry / ry);
  return k0 * (k0 - 1.0f) / k1;
}
/// Box centred at (cx, cy) with half sizes (hw, hh) and corner radius r.
inline float sdBox(float x, float y, float cx, float cy, float hw, float hh, float r = 0) {
  const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
/// Distance to the segment a-b (subtract a radius for a capsule).
inline float sdSegment(float x, float y, float ax, float ay, float bx, float by) {
  const float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
  const float l2 = bax * bax + bay * bay;
  const float h = l2 > 1e-9f ? eng::clamp01((pax * bax + pay * bay) / l2) : 0.0f;
  const float dx = pax - bax * h, dy = pay - bay * h;
  return std::sqrt(dx * dx + dy * dy);
}
/// Polygon with n vertices (any winding, may be concave).
float sdPolygon(float x, float y, const eng::Vec2* v, int n);
/// Egg (exact, from circle arcs): its widest circle, radius ra, centred at (cx, cy), the narrow
/// end upwards (towards smaller y) rounded with radius rb. It spans ra below the centre and
/// √3·(ra − rb) + rb above it.
float sdEgg(float x, float y, float cx, float cy, float ra, float rb);
/// Regular n-pointed star centred at (cx, cy): outer radius ro, inner radius ri, rotation in radians.
float sdStar(float x, float y, float cx, float cy, float ro, float ri, int n, float rot = 0);
/// A leaf: a pointed oval from (x0, y0) to (x1, y1), half as wide as `fat` times its length.
float sdLeaf(float x, float y, float x0, float y0, float x1, float y1, float fat);
/// Heart with its centre near (cx, cy) and about 2s wide.
float sdHeart(float x, float y, float cx, float cy, float s);

// ---------------------------------------------------------------- the shape painter

/// How a shape is painted.
struct Style {
  Color fill{1, 1, 1, 1};
  Color outline{0, 0, 0, 0};  ///< alpha 0: derived from the fill (outlineOf)
  float outlineWidth = 0;     ///< pixels; 0: no outline
  float shading = 0.6f;       ///< strength of the pillow shading (0: flat)
  float bevel = 8;            ///< pixels over which the edge rounds off (the "pillow" width)
  float gloss = 0;            ///< strength of the specular highlight
  float glossPower = 24;      ///< sharpness of the highlight
  float opacity = 1;
};

/// The light, from the top-left and in front (y down, z towards the viewer), unit length.
inline constexpr float kLightX = -0.50f, kLightY = -0.62f, kLightZ = 0.605f;

/// Shades a base colour for a surface normal (nx, ny, nz), normal (0, 0, 1) giving `base` itself.
inline Color shade(Color base, float nx, float ny, float nz, const Style& st) {
  const float lam = nx * kLightX + ny * kLightY + nz * kLightZ;
  const float f = lam - kLightZ;  // 0 for a surface facing the viewer
  Color c = base;
  if (st.shading > 0) {
    if (f > 0)
      c = lighten(c, f * st.shading * 0.9f);
    else
      c = darken(c, std::min(1.0f, -f * st.shading * 0.55f));
  }
  if (st.gloss > 0) {
    // Blinn half vector between the light and the viewer (0, 0, 1).
    constexpr float hx0 = kLightX, hy0 = kLightY, hz0 = kLightZ + 1.0f;
    const float hl = std::sqrt(hx0 * hx0 + hy0 * hy0 + hz0 * hz0);
    const float nh = std::max(0.0f, (nx * hx0 + ny * hy0 + nz * hz0) / hl);
    // nh^power by repeated squaring of a whole power: std::pow is the slowest thing here.
    int n = std::max(1, static_cast<int>(st.glossPower + 0.5f));
    float r = 1.0f, b = nh;
    while (n > 0) {
      if (n & 1) r *= b;
      b *= b;
      n >>= 1;
    }
    c = lighten(c, std::min(1.0f, r * st.gloss));
  }
  return c;
}

/// A surface normal (x right, y down, z towards the viewer), unit length.
struct Normal {
  float x = 0, y = 0, z = 1;
};

/// The "pillow" normal of a shape from its distance function: flat inside, rounding off over
/// `bevel` pixels towards the rim.
template <class Sdf>
Normal pillowNormal(Sdf& sdf, float px, float py, float d, float bevel) {
  const float h = eng::clamp01(-d / bevel);
  if (h >= 1) return {};
  // Forward differences: two more evaluations instead of four, plenty for shading.
  float gx = sdf(px + 0.5f, py) - d, gy = sdf(px, py + 0.5f) - d;
  const float gl = std::sqrt(gx * gx + gy * gy);
  if (gl > 1e-6f) {
    gx /= gl;
    gy /= gl;
  }
  const float s = 1 - h;  // slope: 1 at the rim, 0 on the flat top
  return {gx * s, gy * s, std::sqrt(std::max(0.0f, 1 - s * s))};
}

/// Paints a shape given by its signed distance `sdf(x, y)` (pixels) within `box`: colour per
/// pixel from `paint(x, y)` (a Color, straight alpha), lit with the normal `normal(x, y, d)`
/// (d: the signed distance there), then the outline and the antialiased edge. `sdf` must not
/// grow faster than about 1.4 per pixel (true distances grow by 1): far from the shape whole
/// runs of pixels are skipped.
template <class Sdf, class Paint, class NormalFn>
void drawShapeLit(Image& img, Box box, Sdf&& sdf, const Style& st, Paint&& paint, NormalFn&& normal) {
  box.x0 = std::max(box.x0, 0);
  box.y0 = std::max(box.y0, 0);
  box.x1 = std::min(box.x1, img.width);
  box.y1 = std::min(box.y1, img.height);
  const Color outline = st.outline.a > 0 ? st.outline : outlineOf(st.fill);
  const bool lit = st.shading > 0 || st.gloss > 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float d = sdf(px, py);
      if (d >= 0.5f) {
        // Nothing within d pixels is inside: skip ahead along the row (a margin of 0.7 for
        // distance functions that run a little faster than true distance).
        x += static_cast<int>((d - 0.5f) * 0.7f);
        continue;
      }
      Color c = paint(px, py);
      if (lit) {
        const Normal n = normal(px, py, d);
        c = shade(c, n.x, n.y, n.z, st);
      }
      if (st.outlineWidth > 0) {
        const float t = eng::clamp01(d + st.outlineWidth + 0.5f);
        c = mixRgb(c, outline, t * outline.a);
        c.a = std::max(c.a, t * outline.a);
      }
      c.a *= coverage(d) * st.opacity;
      if (c.a > 0.0f) blend(img, x, y, c);
    }
  }
}

/// Paints a shape with pillow shading (see drawShapeLit), colour per pixel from `paint`.
template <class Sdf, class Paint>
void drawShape(Image& img, Box box, Sdf&& sdf, const Style& st, Paint&& paint) {
  const float bevel = std::max(st.bevel, 0.5f);
  drawShapeLit(img, box, sdf, st, paint,
               [&sdf, bevel](float x, float y, float d) { return pillowNormal(sdf, x, y, d, bevel); });
}

/// Paints a shape in the style's fill colour.
template <class Sdf>
void drawShape(Image& img, Box box, Sdf&& sdf, const Style& st) {
  const Color fill = st.fill;
  drawShape(img, box, static_cast<Sdf&&>(sdf), st, [fill](float, float) { return fill; });
}

/// A soft radial glow: colour c with alpha falling from c.a at the centre to 0 at radius r.
void glow(Image& img, float cx, float cy, float r, Color c);
/// A soft capsule stroke from a to b, radius r (pixels), antialiased, flat colour.
void stroke(Image& img, float ax, float ay, float bx, float by, float r, Color c);
/// An antialiased flat disc.
void disc(Image& img, float cx, float cy, float r, Color c);
/// A small four-pointed sparkle (a twinkle) of radius r.
void sparkle(Image& img, float cx, float cy, float r, Color c);

/// Draws in world units on an image: u to the right and v UP from an origin pixel (ox, oy),
/// `p` pixels per unit. Distance functions given to it are in units.
struct Pen {
  Image& img;
  float p, ox, oy;
  float X(float u) const { return ox + u * p; }
  float Y(float v) const { return oy - v * p; }
  float U(float x) const { return (x - ox) / p; }
  float V(float y) const { return (oy - y) / p; }
  /// Pixels for a size given as pixels at 64 pixels per unit (outline widths and the like).
  float px64(float pixelsAt64) const { return std::max(0.8f, pixelsAt64 * p / 64.0f); }
  /// A style with the usual soft outline; bevel in units.
  Style style(Color fill, float bevelUnits, float outline64 = 1.5f) const {
    Style s;
    s.fill = fill;
    s.bevel = std::max(bevelUnits * p, 1.0f);
    s.outlineWidth = outline64 > 0 ? px64(outline64) : 0.0f;
    return s;
  }
  Box box(float u0, float v0, float u1, float v1) const {
    return {static_cast<int>(std::floor(X(u0))) - 2, static_cast<int>(std::floor(Y(v1))) - 2,
            static_cast<int>(std::ceil(X(u1))) + 2, static_cast<int>(std::ceil(Y(v0))) + 2};
  }
  /// Paints the shape sdf(u, v) (units) inside the unit box [u0, u1] × [v0, v1].
  template <class F>
  void shape(float u0, float v0, float u1, float v1, F&& f, const Style& st) const {
    drawShape(
        img, box(u0, v0, u1, v1), [&](float x, float y) { return f(U(x), V(y)) * p; }, st);
  }
  /// Same, colour per point from colour(u, v).
  template <class F, class C>
  void shape(float u0, float v0, float u1, float v1, F&& f, const Style& st, C&& colour) const {
    drawShape(
        img, box(u0, v0, u1, v1), [&](float x, float y) { return f(U(x), V(y)) * p; }, st,
        [&](float x, float y) { return colour(U(x), V(y)); });
  }
  void circle(float u, float v, float r, const Style& st) const {
    shape(
        u - r, v - r, u + r, v + r, [=](float a, float b) { return sdCircle(a, b, u, v, r); }, st);
  }
  void ellipse(float u, float v, float rx, float ry, const Style& st) const {
    shape(
        u - rx, v - ry, u + rx, v + ry, [=](float a, float b) { return sdEllipse(a, b, u, v, rx, ry); }, st);
  }
  void line(float u0, float v0, float u1, float v1, float r, Color c) const {
    stroke(img, X(u0), Y(v0), X(u1), Y(v1), r * p, c);
  }
  void dot(float u, float v, float r, Color c) const { disc(img, X(u), Y(v), r * p, c); }
  void glowAt(float u, float v, float r, Color c) const { glow(img, X(u), Y(v), r * p, c); }
};

/// Pixels for a size in world units at `ppu` pixels per unit (at least 1).
inline int px(float units, int ppu) {
  return std::max(1, static_cast<int>(std::lround(units * static_cast<float>(ppu))));
}

}  // namespace game::art::paint
