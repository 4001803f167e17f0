/*
 * Paints an egg from its look: a lit shell with a pattern wrapped round it, a face, cracks that
 * grow with the stage, a hole at full time and an accessory on top, and also loose shell pieces
 * and a splat. Places on the egg are given in units of its half width from the box centre, with w
 * down, and EggFrame turns them into pixels. eggSprite and eggSprites share an EggPainter kept for
 * each thread, which makes the layers common to all stages once. Its stage() needs rising times as
 * long as the same CrackCover is passed. Random choices are seeded from the look, so a look cracks
 * the same way each time.
 */
#include "game/art/egg_art.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "game/art/paint.h"

namespace game::art {

using namespace paint;

namespace {

// Egg proportions in units of ra, the radius of its widest circle (half its width): it spans
// ra below that circle's centre and 1.6·ra above it, 2.6·ra = 1.3 widths in all.
constexpr float kTipRound = 0.18f;   // rb / ra
// Follows from the span: half of 2.6 is 1.3, and the circle reaches 1.0 below its centre, so 1.3 −
// 1.0 = 0.3. The 1.6 depends on kTipRound, so a change there means working this out again, and the
// 1.3 in top() too.
constexpr float kCentreDrop = 0.3f;  // the widest circle's centre lies 0.3·ra below the box centre

// The egg's place and size in an image, in pixels with y down. The painters take their positions
// from it, so the parts stay in proportion at any ppu. sdf is negative inside the shell.
struct EggFrame {
  float cx, cy;  // box centre, pixels
  float ra;      // pixels
  float ecy() const { return cy + kCentreDrop * ra; }
  float sdf(float x, float y) const { return sdEgg(x, y, cx, ecy(), ra, kTipRound * ra); }
  float top() const { return cy - 1.3f * ra; }
  // Pixel position of a point given in units of ra from the box centre (w down).
  float X(float u) const { return cx + u * ra; }
  float Y(float w) const { return cy + w * ra; }
};

// The centre comes from the image but the size only from ppu, so a larger image gives the egg more
// margin and not a larger shell.
EggFrame frameFor(const Image& img, int ppu) {
  return {static_cast<float>(img.width) * 0.5f, static_cast<float>(img.height) * 0.5f,
          0.5f * kEggWidthUnits * static_cast<float>(ppu)};
}

// Mixes the look into a seed by xor and multiply, so the order of the add calls counts. The
// outline colour is left out: looks that differ only in it crack alike. The accessory colour is
// included even when there is no accessory, so changing it moves the cracks.
std::uint64_t seedOf(const EggLook& l) {
  std::uint64_t h = 1469598103934665603ull;
  auto add = [&h](float v) {
    // Keeps three decimals: 0.5 becomes 500 + 7919 = 8419. Values that differ by less than 0.001
    // may count as equal.
    h ^= static_cast<std::uint64_t>(static_cast<int>(v * 1000.0f) + 7919);
    h *= 1099511628211ull;
  };
  for (const eng::Color& c : {l.base, l.secondary, l.accessoryColour}) {
    add(c.r);
    add(c.g);
    add(c.b);
  }
  add(static_cast<float>(l.pattern));
  add(static_cast<float>(l.face));
  add(static_cast<float>(l.accessory));
  return h;
}

float fract(float x) { return x - std::floor(x); }
// Triangle wave with period 1, values in [-1, 1].
float tri(float x) { return 4.0f * std::fabs(fract(x) - 0.5f) - 1.0f; }
// Antialiased square wave in {-1, 1}; `ppp` pixels per period.
float square(float f, float ppp) {
  // edge is the distance in pixels to the nearest jump, at t = 0, 0.5 or 1. From half a pixel on
  // the wave is at full ±1 and nearer it passes through 0: with 20 pixels per period, t = 0.01 is
  // 0.2 pixels away and gives 0.4.
  const float t = fract(f);
  const float edge = std::min({t, std::fabs(t - 0.5f), 1.0f - t}) * ppp;
  const float s = t < 0.5f ? 1.0f : -1.0f;
  return s * eng::clamp01(edge * 2.0f);
}

// How much of the secondary colour shows at (u, w), both in units of ra from the box centre;
// `pix` is one pixel in those units.
float patternMix(EggPattern p, float u, float w, float pix) {
  // Distances here are in units of ra, and dividing by pix makes them pixels, so edges are equally
  // sharp at every size.
  auto cov = [pix](float dist) { return coverage(dist / pix); };
  switch (p) {
    // paintShell colours metal in a branch of its own and does not come here for it. shellPiece
    // does, so a piece of a metallic egg shows the base colour alone.
    case EggPattern::Plain:
    case EggPattern::Metallic:
      return 0.0f;
    case EggPattern::Spots: {
      static constexpr std::array<std::array<float, 3>, 9> spots{{{-0.45f, -0.55f, 0.19f},
                                                                  {0.38f, -0.8f, 0.14f},
                                                                  {0.08f, -0.18f, 0.23f},
                                                                  {-0.62f, 0.35f, 0.22f},
                                                                  {0.58f, 0.28f, 0.2f},
                                                                  {-0.05f, 0.78f, 0.2f},
                                                                  {0.78f, -0.3f, 0.12f},
                                                                  {-0.3f, 1.12f, 0.14f},
                                                                  {0.48f, 0.98f, 0.15f}}};
      float d = 1e9f;
      // The box test saves the square root for distant spots. Its 0.3 must stay above the largest
      // radius, 0.23, or spots would be cut off square. With no spot near, d stays huge and the
      // result is no coverage.
      for (const auto& s : spots) {
        const float du = u - s[0], dw = w - s[1];
        if (std::fabs(du) < 0.3f && std::fabs(dw) < 0.3f)
          d = std::min(d, std::sqrt(du * du + dw * dw) - s[2]);
      }
      return cov(d);
    }
    case EggPattern::Stripes: {
      // One period is 0.44 high. The u² term lifts the stripes towards the sides, by 0.07 at u =
      // 1, so they look like bands round a curved body.
      const float f = (w + 0.07f * u * u) / 0.44f + 0.25f;
      // Maps the wave from -1 .. 1 to a mix of 0 .. 1.
      return 0.5f + 0.5f * square(f, 0.44f / pix);
    }
    case EggPattern::Zigzag: {
      // Round the forehead, above the face: the classic painted band of an Easter egg.
      const float centre = -0.5f + 0.09f * tri(u * 2.8f);
      // The distance is taken straight up and down, not square to the slanting band. With the
      // centre swinging by 0.09 the band lies between w = -0.71 and -0.29, above the eyes at 0.08.
      return cov(std::fabs(w - centre) - 0.12f);
    }
    case EggPattern::Stars: {
      static constexpr std::array<std::array<float, 3>, 8> stars{{{-0.4f, -0.6f, 0.3f},
                                                                  {0.35f, -0.25f, 1.1f},
                                                                  {-0.15f, 0.25f, 0.2f},
                                                                  {0.62f, 0.5f, 0.7f},
                                                                  {-0.68f, 0.62f, 1.3f},
                                                                  {0.15f, 0.95f, 0.5f},
                                                                  {0.05f, -1.0f, 0.9f},
                                                                  {-0.75f, -0.05f, 0.1f}}};
      float d = 1e9f;
      // Each entry holds a centre and a turn. The box of 0.2 leaves room round the star's outer
      // radius of 0.16.
      for (const auto& s : stars)
        if (std::fabs(u - s[0]) < 0.2f && std::fabs(w - s[1]) < 0.2f)
          d = std::min(d, sdStar(u, w, s[0], s[1], 0.16f, 0.075f, 5, s[2] - kPi / 2));
      return cov(d);
    }
    case EggPattern::Checker: {
      const float s = 0.4f;
      // The product of two ±1 waves is positive where their signs agree, which gives the chequered
      // fields. s is a whole period, so a field is 0.2 wide.
      return 0.5f + 0.5f * square(u / s + 0.5f, s / pix) * square(w / s, s / pix);
    }
    case EggPattern::Gradient:
      return smoothstep(-0.9f, 1.0f, w);
    case EggPattern::Speckles: {
      const float s = 0.17f;
      // A grid of cells 0.17 wide. The shift by 50 keeps cell numbers positive over the whole egg,
      // as u / s stays below 10 in size and w / s below 8.
      const float fx = u / s + 50.0f, fy = w / s + 50.0f;
      const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
      // Cells with a higher hash stay empty, so the speckles do not fill the grid evenly.
      if (hash01(ix, iy, 11u) > 0.55f) return 0.0f;
      // The centre lies 0.35 to 0.65 into its cell and the radius is at most 0.32 of the cell. A
      // speckle therefore never crosses its cell's border, and looking at the pixel's own cell is
      // enough.
      const float jx = 0.35f + 0.3f * hash01(ix, iy, 12u), jy = 0.35f + 0.3f * hash01(ix, iy, 13u);
      const float r = (0.16f + 0.16f * hash01(ix, iy, 14u)) * s;
      return cov(std::hypot((fx - static_cast<float>(ix) - jx) * s, (fy - static_cast<float>(iy) - jy) * s) -
                 r);
    }
    case EggPattern::Dots: {
      const float s = 0.36f;
      const float fy = w / s;
      // Rounds to the nearest row of dots. Odd rows are moved half a step sideways, and testing
      // the remainder against 0 also works for negative rows, where -1 % 2 is -1.
      const float row = std::floor(fy + 0.5f);
      const float fx = u / s + (static_cast<int>(row) % 2 != 0 ? 0.5f : 0.0f);
      // Offsets to the nearest dot's centre, scaled back to units of ra.
      const float dx = (fx - std::floor(fx + 0.5f)) * s, dy = (fy - row) * s;
      return cov(std::hypot(dx, dy) - 0.085f);
    }
    case EggPattern::Hearts: {
      static constexpr std::array<std::array<float, 2>, 7> hearts{{{-0.38f, -0.55f},
                                                                   {0.4f, -0.2f},
                                                                   {-0.25f, 0.3f},
                                                                   {0.55f, 0.62f},
                                                                   {-0.62f, 0.85f},
                                                                   {0.05f, 1.05f},
                                                                   {0.1f, -0.95f}}};
      float d = 1e9f;
      for (const auto& h : hearts)
        if (std::fabs(u - h[0]) < 0.3f && std::fabs(w - h[1]) < 0.3f)
          d = std::min(d, sdHeart(u, w, h[0], h[1], 0.2f));
      return cov(d);
    }
  }
  return 0.0f;
}

// Half width of the egg at each pixel row, in pixels (for wrapping patterns round the shell).
std::vector<float> rowHalfWidths(const EggFrame& f, int height) {
  // Rows whose centre line lies outside the egg keep the value 0, which the users of this table
  // must guard against before dividing.
  std::vector<float> hw(static_cast<size_t>(height), 0.0f);
  for (int y = 0; y < height; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    if (f.sdf(f.cx, py) >= 0) continue;
    // Bisects for the edge: lo stays inside and hi outside, as the egg is never wider than ra.
    // Fourteen halvings leave 1.2 · ra / 16384, about 0.002 pixels for ra = 32.
    float lo = 0, hi = f.ra * 1.2f;
    for (int i = 0; i < 14; ++i) {
      const float mid = (lo + hi) * 0.5f;
      (f.sdf(f.cx + mid, py) < 0 ? lo : hi) = mid;
    }
    hw[static_cast<size_t>(y)] = lo;
  }
  return hw;
}

// Paints the shell in one call that takes three functions: the distance for the edge, the colour
// with the pattern, and the surface normal. The last two look up the row's half width, which is
// why the table is made first.
void paintShell(Image& img, const EggFrame& f, const EggLook& look, float ppuScale) {
  const std::vector<float> hw = rowHalfWidths(f, img.height);
  const float pix = 1.0f / f.ra;
  const bool metal = look.pattern == EggPattern::Metallic;
  Style st;
  st.fill = look.base;
  // An outline with alpha 0 in the look means none was chosen, and one is derived from the base
  // colour.
  st.outline = look.outline.a > 0 ? look.outline : outlineOf(look.base);
  st.outlineWidth = std::max(1.0f, 1.7f * ppuScale);
  st.shading = metal ? 0.85f : 0.7f;
  st.bevel = f.ra * 1.1f;
  st.gloss = metal ? 0.95f : 0.45f;
  st.glossPower = metal ? 36.0f : 20.0f;
  // Slightly larger than the egg, 1.05 and 1.35 against 1 and 1.3, to leave room for the soft
  // edge.
  const Box box = Box::around(f.cx, f.cy, f.ra * 1.05f, f.ra * 1.35f);
  // Per row: the half width r(y) at the row's centre and its slope r'(y).
  std::vector<float> rowR(hw.size()), rowSlope(hw.size());
  // The slope is the difference of the two neighbouring rows over two, with rows beyond the image
  // counted as 0. Near the tips the width changes very fast, and the clamp to ±6 bounds the slope
  // there.
  for (size_t y = 0; y < hw.size(); ++y) {
    const float up = y > 0 ? hw[y - 1] : 0.0f, down = y + 1 < hw.size() ? hw[y + 1] : 0.0f;
    rowR[y] = hw[y];
    rowSlope[y] = std::clamp((down - up) * 0.5f, -6.0f, 6.0f);
  }
  auto rowOf = [&hw](float y) {
    // Clamped, so a sample just outside the image reads the first or last row and not past the
    // table.
    return static_cast<size_t>(std::clamp(static_cast<int>(y), 0, static_cast<int>(hw.size()) - 1));
  };
  // The egg is a solid of revolution about its vertical axis: at a row of radius r(y), the
  // normal is (cos φ, −r′(y), sin φ), normalised; this keeps the shading free of seams.
  auto normal = [&](float x, float y, float) {
    const size_t row = rowOf(y);
    // Empty rows have radius 0; the lower limit keeps the division finite.
    const float r = std::max(rowR[row], 0.5f);
    // This is cos φ. It is clamped because a sample on the soft edge may lie just beyond the half
    // width.
    const float c = std::clamp((x - f.cx) / r, -1.0f, 1.0f);
    const float nx = c, ny = -rowSlope[row], nz = std::sqrt(std::max(0.0f, 1 - c * c));
    // The root cannot be zero, since nx² + nz² is already 1.
    const float l = 1.0f / std::sqrt(nx * nx + ny * ny + nz * nz);
    return Normal{nx * l, ny * l, nz * l};
  };
  drawShapeLit(
      img, box, [&f](float x, float y) { return f.sdf(x, y); }, st,
      [&](float x, float y) {
        const float h = std::max(rowR[rowOf(y)], 1.0f);
        // Wrap round the shell: things near the sides are squeezed, as on a real curved egg.
        const float s = std::clamp((x - f.cx) / h, -1.0f, 1.0f);
        // asin(s) · h is the length along the shell from the middle line, not the straight
        // distance. In the widest row s = 0.5 gives u = 0.52 and s = 1 gives 1.57, so the pattern
        // closes up towards the sides.
        const float u = std::asin(s) * h / f.ra, w = (y - f.cy) / f.ra;
        if (metal) {
          // Polished metal: a bright sky above a dark horizon band, a warm glow below.
          const float horizon = 0.05f + 0.18f * s * s;
          const float k =
              smoothstep(horizon - 0.35f, horizon, w) - 0.6f * smoothstep(horizon, horizon + 0.45f, w);
          Color c = mixRgb(lighten(look.base, 0.35f), look.secondary, k);
          return lighten(c, 0.25f * smoothstep(0.7f, 1.2f, w));
        }
        return mixRgb(look.base, look.secondary, patternMix(look.pattern, u, w, pix));
      },
      normal);
}

// A stroke along an arc of circle (cx, cy, r) from angle a0 to a1 (radians, y down).
void arc(Image& img, float cx, float cy, float r, float a0, float a1, float width, Color c) {
  // One straight stroke for about every two pixels of arc, and at least four so that tiny arcs
  // still look round. As y points down, angles from 0 to π lie below the centre, which makes a
  // smile, and angles from π to 2π above it, which makes a ^.
  const int n = std::max(4, static_cast<int>(std::fabs(a1 - a0) * r / 2.0f));
  for (int i = 0; i < n; ++i) {
    const float t0 = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
    const float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(n);
    stroke(img, cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1), cy + r * std::sin(t1),
           width, c);
  }
}

// Paints straight onto the shell, so it must run after paintShell. The measures are shares of ra,
// which keeps the face in proportion at each ppu.
void paintFace(Image& img, const EggFrame& f, const EggLook& look) {
  if (look.face == EggFace::None) return;
  // Weighted brightness of the shell. Below 0.3 the features are drawn in a light ink to stay
  // visible: 0x34343F comes to about 0.21 and gets it.
  const float lum = 0.3f * look.base.r + 0.59f * look.base.g + 0.11f * look.base.b;
  const Color ink = lum < 0.3f ? rgb(0xFFF1DC) : rgb(0x2A1D2E);
  const float R = f.ra, lw = std::max(0.8f, 0.045f * R);
  const float eyeY = f.Y(0.08f), eyeDx = 0.3f * R, mouthY = f.Y(0.3f);
  auto openEye = [&](float ex) {
    Style st;
    st.fill = ink;
    st.shading = 0;
    drawShape(
        img, Box::around(ex, eyeY, 0.1f * R, 0.14f * R),
        [&](float x, float y) { return sdEllipse(x, y, ex, eyeY, 0.085f * R, 0.12f * R); }, st);
    // The highlight is put over the eye, up and to the left of its middle.
    disc(img, ex - 0.03f * R, eyeY - 0.05f * R, 0.035f * R, rgb(0xFFFFFF));
  };
  // The arc's centre moves down for the happy eye, which uses the top of the circle, and up for
  // the sleepy one, which uses the bottom, so both strokes stay near eyeY.
  auto closedEye = [&](float ex, bool happy) {  // happy: ^ shape, else a sleepy ‿
    if (happy)
      arc(img, ex, eyeY + 0.05f * R, 0.09f * R, kPi * 1.15f, kPi * 1.85f, lw, ink);
    else
      arc(img, ex, eyeY - 0.04f * R, 0.09f * R, kPi * 0.15f, kPi * 0.85f, lw, ink);
  };
  auto cheeks = [&] {
    for (float sx : {-1.0f, 1.0f}) {
      Style st;
      st.fill = rgb(0xFF7A9A, 0.45f);
      st.shading = 0;
      const float ex = f.cx + sx * 0.5f * R, ey = f.Y(0.26f);
      drawShape(
          img, Box::around(ex, ey, 0.12f * R, 0.08f * R),
          [&](float x, float y) { return sdEllipse(x, y, ex, ey, 0.1f * R, 0.06f * R); }, st);
    }
  };
  auto smile = [&](float width) {
    // Uses the bottom of a circle centred 0.1 · R above mouthY. With a width of 0.16 the lowest
    // point is 0.06 · R below mouthY.
    arc(img, f.cx, mouthY - 0.1f * R, width * R, kPi * 0.2f, kPi * 0.8f, lw, ink);
  };

  switch (look.face) {
    case EggFace::None:
      break;
    case EggFace::Smile:
      openEye(f.cx - eyeDx);
      openEye(f.cx + eyeDx);
      cheeks();
      smile(0.16f);
      break;
    case EggFace::Wink:
      openEye(f.cx - eyeDx);
      closedEye(f.cx + eyeDx, true);
      cheeks();
      smile(0.16f);
      break;
    case EggFace::Sleepy:
      closedEye(f.cx - eyeDx, false);
      closedEye(f.cx + eyeDx, false);
      cheeks();
      disc(img, f.cx, mouthY + 0.02f * R, 0.05f * R, ink);
      break;
    case EggFace::Grin: {
      openEye(f.cx - eyeDx);
      openEye(f.cx + eyeDx);
      cheeks();
      Style st;
      st.fill = rgb(0x8E2A3A);
      st.shading = 0.3f;
      st.bevel = 3;
      st.outline = ink;
      st.outlineWidth = lw;
      const float my = mouthY - 0.04f * R, mr = 0.17f * R;
      // A circle cut by the line y = my, leaving its lower half as an open mouth.
      auto mouth = [&](float x, float y) { return std::max(sdCircle(x, y, f.cx, my, mr), my - y); };
      // The tongue is only a colour inside the mouth's shape, so it needs no clipping of its own.
      drawShape(img, Box::around(f.cx, my, mr, mr), mouth, st, [&](float x, float y) {
        // A pink tongue at the bottom of the mouth.
        return sdCircle(x, y, f.cx, my + mr * 1.05f, mr * 0.6f) < 0 ? rgb(0xFF7F8F) : st.fill;
      });
      break;
    }
    case EggFace::Cool: {
      Style st;
      st.fill = rgb(0x1E1B2A);
      st.shading = 0.3f;
      st.bevel = 3;
      st.gloss = 0.8f;
      st.glossPower = 10;
      // One joined shape, so the outline and shading run over lenses and bridge together. The
      // bridge reaches 0.15 · R from the middle and the lenses begin at 0.13 · R, so they overlap.
      auto glasses = [&](float x, float y) {
        const float a = sdBox(x, y, f.cx - eyeDx, eyeY, 0.17f * R, 0.1f * R, 0.07f * R);
        const float b = sdBox(x, y, f.cx + eyeDx, eyeY, 0.17f * R, 0.1f * R, 0.07f * R);
        const float bridge = sdBox(x, y, f.cx, eyeY - 0.04f * R, 0.15f * R, 0.025f * R);
        return std::min({a, b, bridge});
      };
      drawShape(img, Box::around(f.cx, eyeY, 0.5f * R, 0.15f * R), glasses, st);
      for (float sx : {-1.0f, 1.0f})
        stroke(img, f.cx + sx * eyeDx - 0.1f * R, eyeY - 0.03f * R, f.cx + sx * eyeDx - 0.04f * R,
               eyeY - 0.07f * R, 0.025f * R, rgb(0xFFFFFF, 0.8f));
      // Runs from the right side to just past the lowest point, with its centre moved right, for a
      // lopsided smile.
      arc(img, f.cx + 0.05f * R, mouthY - 0.12f * R, 0.15f * R, kPi * 0.15f, kPi * 0.6f, lw, ink);
      break;
    }
  }
}

// One straight crack segment; `time` in [0, 1) is the moment of the crack growth it appears at.
struct CrackSeg {
  float ax, ay, bx, by;  // units of ra from the box centre
  float time;
};

// Grows four zigzag cracks as random walks over the shell. The result is in order of growth, not
// of time, and EggPainter sorts it. Coordinates are in units of ra, so a look has the same cracks
// at every ppu.
std::vector<CrackSeg> crackNetwork(const EggLook& look) {
  // All cracks draw from this one sequence, so an added or removed draw changes everything grown
  // after it.
  Rng rng(seedOf(look));
  std::vector<CrackSeg> segs;
  // The -0.1 keeps the ends of segments a tenth of ra away from the shell's edge.
  auto inside = [](float u, float w) {
    // The egg in units of ra: sdEgg with ra = 1, centred at (0, kCentreDrop).
    return sdEgg(u, w, 0.0f, kCentreDrop, 1.0f, kTipRound) < -0.1f;
  };
  // Starting times of the four cracks before scaling. Being staggered, later cracks appear while
  // earlier ones are still growing.
  constexpr std::array<float, 4> starts{0.0f, 0.22f, 0.45f, 0.68f};
  const float step = 0.045f;
  // A std::function, since the lambda calls itself and needs a name declared before it. It
  // captures by reference and is used only within this function.
  std::function<void(float, float, float, float, int, bool)> grow;
  grow = [&](float u, float w, float dir, float t, int n, bool branch) {
    float zig = rng.uniform() < 0.5f ? 1.0f : -1.0f;
    for (int k = 0; k < n; ++k) {
      // Each piece turns 0.55 to 0.85 radians off the main direction, to alternate sides, which
      // makes the zigzag while dir itself drifts slowly.
      const float a = dir + zig * rng.range(0.55f, 0.85f);
      zig = -zig;
      const float len = rng.range(0.13f, 0.19f) * (branch ? 0.75f : 1.0f);
      const float nu = u + std::cos(a) * len, nw = w + std::sin(a) * len;
      // A step that would leave the shell ends this run at once. Cracks can therefore come out
      // short, which the tries below make up for.
      if (!inside(nu, nw)) return;
      segs.push_back({u, w, nu, nw, t});
      // Only the third piece of a main run may fork. A branch passes true and so never forks
      // again, which limits the recursion to one level.
      if (!branch && k == 2 && rng.uniform() < 0.7f)
        grow(nu, nw, dir + (rng.uniform() < 0.5f ? 1.0f : -1.0f) * rng.range(0.8f, 1.2f), t + step, 2, true);
      u = nu;
      w = nw;
      t += step;
      dir += rng.range(-0.2f, 0.2f);
    }
  };
  for (float t0 : starts) {
    const size_t before = segs.size();
    for (int tries = 0; tries < 12; ++tries) {  // a crack of at least three segments
      // Drops the pieces of the try before, but not those of earlier cracks.
      segs.resize(before);
      float u = 0, w = 0;
      // Start away from the face (eyes and mouth sit round w 0 .. 0.4 near the middle).
      do {
        // Draws points until one is inside the shell and outside the face's rectangle, |u| < 0.5
        // with w between -0.3 and 0.5.
        u = rng.range(-0.8f, 0.8f);
        w = rng.range(-1.0f, 1.1f);
      } while (!inside(u, w) || (std::fabs(u) < 0.5f && w > -0.3f && w < 0.5f));
      const float dir = rng.range(0.0f, 2 * kPi);
      grow(u, w, dir, t0, rng.rangeInt(4, 6), false);
      // A crack runs both ways from where it starts.
      grow(u, w, dir + kPi, t0 + step * 0.5f, rng.rangeInt(2, 4), false);
      // Pieces of both directions and of branches count. If twelve tries all fall short, the last
      // one is kept as it is.
      if (segs.size() >= before + 3) break;
    }
  }
  float maxT = 0;
  for (const CrackSeg& s : segs) maxT = std::max(maxT, s.time);
  // Scales the times so that the latest is 0.98. A stage shows pieces with time below its own, so
  // time 1 shows them all: with a latest time of 0.9, a piece at 0.45 moves to 0.49. The small
  // lower limit avoids a division by zero when no time is above 0.
  for (CrackSeg& s : segs) s.time = s.time / std::max(maxT, 1e-6f) * 0.98f;
  return segs;
}

// The chipped hole of the last stage, near the start of the first crack (pulled a little
// towards the middle so that it never falls off the rim).
void paintHole(Image& img, const EggFrame& f, const EggLook& look, const CrackSeg& first) {
  // The changed seed gives the hole numbers other than those that grew the cracks.
  Rng rng(seedOf(look) ^ 0xB0B0u);
  float u = first.ax * 0.8f, w = first.ay * 0.8f;
  // A centre over the face is moved above it, to -0.5, or below it, to 0.7: w = 0 goes up and w =
  // 0.3 goes down.
  if (std::fabs(u) < 0.6f && w > -0.35f && w < 0.55f) w = w < 0.1f ? -0.5f : 0.7f;  // keep off the face
  const float hx = f.X(u), hy = f.Y(w), R = 0.2f * f.ra;
  std::array<eng::Vec2, 12> pts;
  // Twelve points round the centre, alternately far out and pulled in, make a broken edge. It is
  // squashed to 0.85 in height.
  for (size_t i = 0; i < pts.size(); ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(pts.size());
    const float r = R * (i % 2 == 0 ? rng.range(0.95f, 1.15f) : rng.range(0.68f, 0.8f));
    pts[i] = {hx + std::cos(a) * r, hy + std::sin(a) * r * 0.85f};
  }
  const float rimW = std::max(1.2f, 0.05f * f.ra);
  // Also limited to 3 pixels inside the shell's edge, so the hole cannot break through the egg's
  // outline.
  auto hole = [&](float x, float y) { return std::max(sdPolygon(x, y, pts.data(), 12), f.sdf(x, y) + 3.0f); };
  Style rim;  // the broken edge of the shell, light, with a dark line round it
  rim.fill = rgb(0xFFF6E6);
  rim.shading = 0;
  rim.outline = withAlpha(darken(look.base, 0.7f), 1.0f);
  rim.outlineWidth = 1;
  // The same shape grown by rimW goes down first and the dark inside then covers all but a ring of
  // it. For ra = 32 the ring is 1.6 pixels wide.
  drawShape(
      img, Box::around(hx, hy, R * 1.4f, R * 1.4f), [&](float x, float y) { return hole(x, y) - rimW; }, rim);
  Style inner;
  inner.fill = rgb(0x3A2633);
  inner.shading = 0;
  drawShape(img, Box::around(hx, hy, R * 1.4f, R * 1.4f), hole, inner, [&](float x, float y) {
    return sdCircle(x, y, hx + R * 0.25f, hy + R * 0.4f, R * 0.42f) < 0 ? rgb(0xE89A1C)
                                                                        : inner.fill;  // yolk inside
  });
}

// Crack coverage of every pixel: the strongest dark core and light rim over all segments drawn
// so far. Segments are only ever added, so coverage only grows: each stage contains the last.
struct CrackCover {
  int w = 0, h = 0;
  std::vector<float> core, light;
  // Starts as an inside-out box, so the loops of compositeCracks do nothing until a segment has
  // been added.
  int bx0 = 1 << 20, by0 = 1 << 20, bx1 = 0, by1 = 0;  // the box of pixels touched so far
  CrackCover(int W, int H)
      : w(W), h(H), core(static_cast<size_t>(W * H), 0.0f), light(static_cast<size_t>(W * H), 0.0f) {}

  void add(const EggFrame& f, const CrackSeg& sg, float r, float off) {
    const float ax = f.X(sg.ax), ay = f.Y(sg.ay), bx = f.X(sg.bx), by = f.Y(sg.by);
    // Room round the segment for its half width, the shifted light line and the soft edge.
    const float m = r + off + 1.5f;
    const int x0 = std::max(0, static_cast<int>(std::min(ax, bx) - m)),
              x1 = std::min(w, static_cast<int>(std::max(ax, bx) + m) + 1);
    const int y0 = std::max(0, static_cast<int>(std::min(ay, by) - m)),
              y1 = std::min(h, static_cast<int>(std::max(ay, by) + m) + 1);
    bx0 = std::min(bx0, x0);
    by0 = std::min(by0, y0);
    bx1 = std::max(bx1, x1);
    by1 = std::max(by1, y1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const size_t i = static_cast<size_t>(y * w + x);
        // Takes the maximum and not the sum, so the joints, where two segments overlap, do not
        // come out darker. It also makes the result independent of the order of adding.
        core[i] = std::max(core[i], coverage(sdSegment(px, py, ax, ay, bx, by) - r));
        // Sampling up and to the left by off moves the light line down and to the right, where it
        // shows beside the dark one like a lit edge.
        light[i] = std::max(light[i], coverage(sdSegment(px - off, py - off, ax, ay, bx, by) - r));
      }
  }
};

// Widths in pixels for the cracks: half width, shift of the light line and distance kept from the
// shell's edge. The inset is the default outline width of paintShell plus half a pixel, so the two
// should change together. At 64 ppu they are 1.15, 1.2 and 2.2.
struct CrackPen {
  float r, off, inset;
  explicit CrackPen(float ppuScale)
      : r(std::max(0.7f, 1.15f * ppuScale)),
        off(std::max(0.8f, 1.2f * ppuScale)),
        inset(std::max(1.0f, 1.7f * ppuScale) + 0.5f) {}
};

void compositeCracks(Image& img, const EggFrame& f, const EggLook& look, const CrackCover& cc,
                     const CrackPen& cp) {
  const Color dark = withAlpha(darken(look.base, 0.85f), 1.0f);
  const Color rim = withAlpha(lighten(look.base, 0.6f), 0.9f);
  for (int y = cc.by0; y < cc.by1; ++y)
    for (int x = cc.bx0; x < cc.bx1; ++x) {
      const size_t i = static_cast<size_t>(y * cc.w + x);
      if (cc.core[i] <= 0 && cc.light[i] <= 0) continue;
      // Falls to 0 within the inset of the shell's edge, so cracks stop short of the outline and
      // do not cut it.
      const float clip =
          coverage(f.sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) + cp.inset);
      if (clip <= 0) continue;
      // Light first, dark second: where both fall on a pixel the crack itself wins.
      if (cc.light[i] > 0) blend(img, x, y, withAlpha(rim, rim.a * cc.light[i] * clip));
      if (cc.core[i] > 0) blend(img, x, y, withAlpha(dark, cc.core[i] * clip));
    }
}

// Paints into whatever image it is given and reads nothing back from it, so EggPainter can keep
// the accessory on a layer of its own and lay it over the cracks. Parts that hug the shell are
// clipped with the egg's distance, as there is no shell on that layer to hide them.
void paintAccessory(Image& img, const EggFrame& f, const EggLook& look, float ppuScale) {
  const float R = f.ra, top = f.top();
  const Color col = look.accessoryColour;
  Style st;
  st.fill = col;
  st.outlineWidth = std::max(1.0f, 1.4f * ppuScale);
  st.shading = 0.6f;
  st.bevel = 0.12f * R;
  st.gloss = 0.3f;
  switch (look.accessory) {
    case EggAccessory::None:
      break;
    case EggAccessory::TopHat: {
      // The brim sits 0.24 · R below the egg's tip and the hat ends 0.22 · R above it, so the egg
      // looks pushed into the hat.
      const float brimY = top + 0.24f * R, hatTop = top - 0.22f * R;
      auto hat = [&](float x, float y) {
        const float brim = sdBox(x, y, f.cx, brimY, 0.46f * R, 0.055f * R, 0.05f * R);
        const float body =
            sdBox(x, y, f.cx, (hatTop + brimY) * 0.5f, 0.27f * R, (brimY - hatTop) * 0.5f, 0.04f * R);
        return std::min(brim, body);
      };
      drawShape(
          img, Box::around(f.cx, (hatTop + brimY) * 0.5f, 0.5f * R, 0.3f * R), hat, st, [&](float, float y) {
            // The band is a stripe of another colour, so the hat keeps one outline.
            return (y > brimY - 0.17f * R && y < brimY - 0.07f * R) ? rgb(0xE53950) : col;  // the hat band
          });
      break;
    }
    case EggAccessory::Crown: {
      const float baseY = top + 0.22f * R, bandTop = top + 0.04f * R, peak = top - 0.24f * R;
      const float hw = 0.36f * R;
      // Corners in order round the crown. The side points lean out by a tenth and are 0.04 · R
      // lower than the middle one.
      const eng::Vec2 pts[] = {{f.cx - hw, baseY},
                               {f.cx + hw, baseY},
                               {f.cx + hw * 1.1f, peak + 0.04f * R},
                               {f.cx + hw * 0.5f, bandTop},
                               {f.cx, peak},
                               {f.cx - hw * 0.5f, bandTop},
                               {f.cx - hw * 1.1f, peak + 0.04f * R}};
      st.gloss = 0.9f;
      drawShape(
          img, Box::around(f.cx, (peak + baseY) * 0.5f, 0.45f * R, 0.3f * R),
          [&](float x, float y) { return sdPolygon(x, y, pts, 7); }, st);
      for (float gx : {-1.0f, 0.0f, 1.0f}) {  // gems
        Style gs;
        gs.fill = gx == 0 ? rgb(0xE53950) : rgb(0x3FA9F5);
        gs.bevel = 0.04f * R;
        gs.gloss = 0.9f;
        gs.outlineWidth = std::max(0.8f, ppuScale);
        const float gxp = f.cx + gx * 0.21f * R, gyp = baseY - 0.08f * R;
        drawShape(
            img, Box::around(gxp, gyp, 0.06f * R, 0.06f * R),
            [&](float x, float y) { return sdCircle(x, y, gxp, gyp, 0.05f * R); }, gs);
      }
      break;
    }
    case EggAccessory::Leaf: {
      const float baseY = top + 0.06f * R;
      stroke(img, f.cx, baseY, f.cx + 0.03f * R, baseY - 0.18f * R, std::max(0.9f, 0.04f * R),
             darken(col, 0.4f));
      st.bevel = 0.06f * R;
      // Both leaves grow from the tip of the stem. The right one rises by 0.12 · R and the left by
      // 0.06 · R, so they are not mirror images.
      for (float sx : {-1.0f, 1.0f}) {
        const float x0 = f.cx + 0.03f * R, y0 = baseY - 0.16f * R;
        const float x1 = x0 + sx * 0.36f * R, y1 = y0 - (sx > 0 ? 0.12f : 0.06f) * R;
        drawShape(
            img, Box::around((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0.25f * R, 0.2f * R),
            [&](float x, float y) { return sdLeaf(x, y, x0, y0, x1, y1, 0.38f); }, st);
        stroke(img, x0 + sx * 0.04f * R, y0, x1 - sx * 0.08f * R, y1, std::max(0.5f, 0.015f * R),
               lighten(col, 0.4f));
      }
      break;
    }
    case EggAccessory::Bow: {
      const float kx = f.X(0.42f), ky = f.Y(-0.78f);
      st.bevel = 0.07f * R;
      // Each loop is a leaf shape starting at the knot. Multiplying the height by sx tilts the
      // bow: the right loop is lower and the left higher.
      for (float sx : {-1.0f, 1.0f}) {
        const float ex = kx + sx * 0.26f * R, ey = ky + sx * 0.06f * R;
        drawShape(
            img, Box::around(ex, ey, 0.24f * R, 0.2f * R),
            [&](float x, float y) { return sdLeaf(x, y, kx, ky, ex + sx * 0.02f * R, ey, 0.6f); }, st);
      }
      // The knot comes last to cover the place where the loops meet.
      drawShape(
          img, Box::around(kx, ky, 0.1f * R, 0.1f * R),
          [&](float x, float y) { return sdCircle(x, y, kx, ky, 0.08f * R); }, st);
      break;
    }
    case EggAccessory::Goggles: {
      const float gy = f.Y(-0.48f);
      // The strap: a band round the shell, clipped to the egg.
      Style band = st;
      band.fill = darken(col, 0.45f);
      band.bevel = 0.05f * R;
      drawShape(
          img, Box::around(f.cx, gy, R * 1.1f, 0.15f * R),
          [&](float x, float y) { return std::max(f.sdf(x, y), std::fabs(y - gy) - 0.07f * R); }, band);
      // Each lens is a rim of radius 0.2 · R with glass of 0.13 · R over it, which leaves a ring
      // of 0.07 · R. The lenses stand 0.14 · R apart and the strap shows between them.
      for (float sx : {-1.0f, 1.0f}) {
        const float lx = f.cx + sx * 0.27f * R;
        Style rimSt = st;
        rimSt.gloss = 0.5f;
        drawShape(
            img, Box::around(lx, gy, 0.22f * R, 0.22f * R),
            [&](float x, float y) { return sdCircle(x, y, lx, gy, 0.2f * R); }, rimSt);
        Style glass;
        glass.fill = rgb(0x7FD6FF);
        glass.bevel = 0.13f * R;
        glass.gloss = 1.0f;
        glass.glossPower = 8;
        glass.shading = 0.8f;
        drawShape(
            img, Box::around(lx, gy, 0.15f * R, 0.15f * R),
            [&](float x, float y) { return sdCircle(x, y, lx, gy, 0.13f * R); }, glass);
      }
      break;
    }
    case EggAccessory::Cross: {
      const float cy = f.Y(-0.58f);
      Style badge;
      badge.fill = rgb(0xFFFFFF);
      badge.outline = withAlpha(darken(col, 0.3f), 0.9f);
      badge.outlineWidth = std::max(1.0f, 1.3f * ppuScale);
      badge.bevel = 0.1f * R;
      badge.shading = 0.4f;
      badge.gloss = 0.3f;
      drawShape(
          img, Box::around(f.cx, cy, 0.26f * R, 0.26f * R),
          [&](float x, float y) { return sdCircle(x, y, f.cx, cy, 0.24f * R); }, badge);
      // The badge already has an outline, so the cross on it gets none. Its two bars are joined by
      // the min into one shape.
      st.outlineWidth = 0;
      st.bevel = 0.04f * R;
      drawShape(
          img, Box::around(f.cx, cy, 0.2f * R, 0.2f * R),
          [&](float x, float y) {
            return std::min(sdBox(x, y, f.cx, cy, 0.16f * R, 0.055f * R, 0.02f * R),
                            sdBox(x, y, f.cx, cy, 0.055f * R, 0.16f * R, 0.02f * R));
          },
          st);
      break;
    }
    case EggAccessory::Headband: {
      const float by = f.Y(-0.42f);
      st.bevel = 0.05f * R;
      // Two tails flying out to the left, drawn first so the band covers their roots.
      const float kx = f.cx - 0.72f * R;
      const eng::Vec2 tail1[] = {
          {kx + 0.1f * R, by - 0.04f * R}, {kx - 0.42f * R, by - 0.2f * R}, {kx - 0.36f * R, by - 0.02f * R}};
      const eng::Vec2 tail2[] = {
          {kx + 0.1f * R, by + 0.02f * R}, {kx - 0.34f * R, by + 0.22f * R}, {kx - 0.4f * R, by + 0.06f * R}};
      // Both tails have three corners, as the fixed count of 3 needs. Taking 0.02 · R off the
      // distance rounds them.
      for (const eng::Vec2* tl : {tail1, tail2})
        drawShape(
            img, Box::around(kx - 0.15f * R, by, 0.4f * R, 0.3f * R),
            [&](float x, float y) { return sdPolygon(x, y, tl, 3) - 0.02f * R; }, st);
      // The band follows a parabola that is 0.03 · R lower at a distance R from the middle, as if
      // it bent round the shell. The max with the egg's distance cuts it off at the sides.
      drawShape(
          img, Box::around(f.cx, by, R * 1.1f, 0.15f * R),
          [&](float x, float y) {
            return std::max(f.sdf(x, y), std::fabs(y - by - 0.03f * (x - f.cx) * (x - f.cx) / R) - 0.08f * R);
          },
          st);
      drawShape(
          img, Box::around(kx, by, 0.08f * R, 0.08f * R),
          [&](float x, float y) { return sdCircle(x, y, kx, by, 0.07f * R); }, st);
      break;
    }
  }
}

// Leaves the outline at its default. The colour of an absent accessory is not painted, but it
// still counts in seedOf.
EggLook look(std::uint32_t base, std::uint32_t secondary, EggPattern p, EggFace face,
             EggAccessory acc = EggAccessory::None, std::uint32_t accColour = 0x333333) {
  EggLook l;
  l.base = rgb(base);
  l.secondary = rgb(secondary);
  l.pattern = p;
  l.face = face;
  l.accessory = acc;
  l.accessoryColour = rgb(accColour);
  return l;
}

}  // namespace

EggLook eggLookFor(int index) {
  using P = EggPattern;
  using F = EggFace;
  using A = EggAccessory;
  // Made once, on the first call. A look's number is its position here, so inserting an entry
  // would renumber those after it.
  static const std::array<EggLook, kEggLookCount> looks{{
      look(0xFFF3D6, 0xF3DDB0, P::Plain, F::Smile),                           // 0 classic cream
      look(0x8FD3FF, 0xFFFFFF, P::Dots, F::Smile),                            // 1 sky
      look(0xFF9EC4, 0xFFFFFF, P::Stripes, F::Grin, A::Bow, 0xE8457C),        // 2 candy
      look(0xC5E86C, 0x7CB342, P::Spots, F::Smile, A::Leaf, 0x43A047),        // 3 sprout
      look(0xFFA23A, 0x3A2A22, P::Zigzag, F::Grin),                           // 4 tiger
      look(0x2E3A87, 0xFFE066, P::Stars, F::Sleepy),                          // 5 starry night
      look(0xF25C54, 0xFFFFFF, P::Checker, F::Smile, A::Goggles, 0x7A5230),   // 6 racer
      look(0xFFD166, 0xF06595, P::Gradient, F::Smile),                        // 7 sunset
      look(0xEAD9BF, 0x5D4037, P::Speckles, F::Wink),                         // 8 quail
      look(0x34343F, 0x4A4A57, P::Plain, F::Smile, A::Headband, 0xE53935),    // 9 ninja
      look(0xC9B3FF, 0xFFFFFF, P::Hearts, F::Smile),                          // 10 lavender
      look(0xC9D1D9, 0x6B7785, P::Metallic, F::Cool),                         // 11 silver
      look(0x5DBB4C, 0x2D7A2A, P::Stripes, F::Grin),                          // 12 watermelon
      look(0xFF5A5F, 0xFFE08A, P::Speckles, F::Smile, A::Leaf, 0x4CAF50),     // 13 strawberry
      look(0x8E44AD, 0xFFD54F, P::Zigzag, F::Wink),                           // 14 royal
      look(0x2F80ED, 0x7FE0FF, P::Gradient, F::Smile, A::Goggles, 0xFFB300),  // 15 diver
      look(0xFFFFFF, 0x2D2D2D, P::Spots, F::Smile),                           // 16 cow
      look(0x9E2316, 0xFF8A1E, P::Spots, F::Cool),                            // 17 magma
      look(0xFFD23F, 0x2B2B2B, P::Stripes, F::Smile),                         // 18 bumblebee
      look(0xDDE3EA, 0xB8C2CC, P::Plain, F::Smile, A::TopHat, 0x2B2B35),      // 19 gentleman
      look(0x26C6DA, 0x00838F, P::Checker, F::Grin),                          // 20 arcade
      look(0xFFC2D4, 0xE63956, P::Hearts, F::Wink),                           // 21 sweetheart
      look(0xF5C542, 0xA8740A, P::Metallic, F::Smile, A::Crown, 0xFFD95A),    // 22 gold
      look(0x3D2C8D, 0xFFFFFF, P::Speckles, F::Smile),                        // 23 galaxy
      look(0x7A8B47, 0x4B5A2A, P::Spots, F::Cool, A::Headband, 0x3E4A22),     // 24 camo
      look(0xFFFFFF, 0x8FE3C5, P::Gradient, F::Smile, A::Cross, 0x2EBD85),    // 25 healer
  }};
  // Wraps both ways: with 26 looks, 26 gives 0 and -1 gives 25.
  const int i = ((index % kEggLookCount) + kEggLookCount) % kEggLookCount;
  return looks[static_cast<size_t>(i)];
}

namespace {

// A stage is: the base (shell and face), the cracks grown to its time (with the hole at the
// last stage), then the accessory layer on top. The base, the accessory layer and the crack
// network are made once for all stages.
struct EggPainter {
  // The members are initialised in this order, whatever the constructor's list says. ppu must come
  // before base, which is sized with the clamped value, and base before accessory and frame, which
  // read it.
  EggLook look;
  int ppu;
  Image base, accessory;
  Box accessoryBox;
  EggFrame frame;
  std::vector<CrackSeg> segs;
  CrackPen pen;

  EggPainter(const EggLook& lk, int ppu_)
      : look(lk),
        ppu(std::max(ppu_, 8)),
        base(eggSpriteSize(ppu).width, eggSpriteSize(ppu).height),
        accessory(base.width, base.height),
        frame(frameFor(base, ppu)),
        segs(crackNetwork(lk)),
        pen(static_cast<float>(ppu) / 64.0f) {
    const float scale = static_cast<float>(ppu) / 64.0f;
    paintShell(base, frame, look, scale);
    paintFace(base, frame, look);
    paintAccessory(accessory, frame, look, scale);
    // Limits the later blending to the part of the layer that has something on it.
    accessoryBox = opaqueBox(accessory);
    // stage() stops at the first segment that is not yet due, so they must be in order of time.
    // The stable sort keeps segments with equal times in the order they grew.
    std::stable_sort(segs.begin(), segs.end(),
                     [](const CrackSeg& a, const CrackSeg& b) { return a.time < b.time; });
  }

  static float timeOf(int stage, int stages) {
    // With 4 stages the times are 0, 1/3, 2/3 and 1. With one stage or fewer the time is 0, an egg
    // without cracks.
    if (stages <= 1) return 0.0f;
    return static_cast<float>(std::clamp(stage, 0, stages - 1)) / static_cast<float>(stages - 1);
  }

  // Paints the stage whose time is t; `cover` holds the cracks up to segment `next`, both grow.
  Image stage(float t, CrackCover& cover, size_t& next) const {
    // Works on a copy, so the base stays clean for the next stage. Cracks are only ever added to
    // cover, so for the same cover t must not go down: an earlier stage asked for later would
    // still show the later cracks.
    Image img = base;
    while (next < segs.size() && segs[next].time < t) cover.add(frame, segs[next++], pen.r, pen.off);
    // The hole is painted before the cracks, so they run over its rim, and the accessory goes over
    // both.
    if (t >= 1.0f && !segs.empty()) paintHole(img, frame, look, firstCrack());
    if (next > 0) compositeCracks(img, frame, look, cover, pen);
    blendImage(img, accessory, 0, 0, accessoryBox);
    return img;
  }

  const CrackSeg& firstCrack() const {
    // The first segment made (the start of the first crack), which sorts first with time 0.
    return segs.front();
  }
};

// The painter of the look asked for last, on this thread: callers paint the stages of one egg one
// after the other, and the shell need not be painted again for each. One per thread: pictures are
// also painted on the helper threads (a run's egg is, beside the main thread's parachute egg).
const EggPainter& painterFor(const EggLook& lk, int ppu) {
  // Holds one painter, so the returned reference is good only until this thread asks for another
  // look or ppu.
  static thread_local std::unique_ptr<EggPainter> last;
  // Compares with the clamped ppu because that is what the painter stores. Otherwise a request for
  // ppu 4, stored as 8, would repaint the shell on each call.
  if (!last || !(last->look == lk) || last->ppu != std::max(ppu, 8))
    last = std::make_unique<EggPainter>(lk, ppu);
  return *last;
}

}  // namespace

PixelSize eggSpriteSize(int ppu) {
  // The same lower limit as in EggPainter, so a size asked for here matches the picture painted.
  ppu = std::max(ppu, 8);
  return {px(kEggSpriteWidthUnits, ppu), px(kEggSpriteHeightUnits, ppu)};
}

PixelSize shellPieceSize(int ppu) {
  ppu = std::max(ppu, 8);
  return {px(0.4f, ppu), px(0.4f, ppu)};
}

// Starts with an empty cover, so any stage can be asked for in any order, at the price of adding
// all its cracks again.
eng::Image eggSprite(const EggLook& lk, int crackStage, int stages, int ppu) {
  const EggPainter& painter = painterFor(lk, ppu);
  CrackCover cover(painter.base.width, painter.base.height);
  size_t next = 0;
  return painter.stage(EggPainter::timeOf(crackStage, stages), cover, next);
}

// Hands one cover through the stages in rising order, so each crack segment is worked out once.
// The pictures are the same as those of eggSprite for each stage.
std::vector<eng::Image> eggSprites(const EggLook& lk, int stages, int ppu) {
  const EggPainter& painter = painterFor(lk, ppu);
  CrackCover cover(painter.base.width, painter.base.height);
  size_t next = 0;
  std::vector<Image> out;
  // Gives at least one picture, even for a count of 0 or less.
  for (int k = 0; k < std::max(stages, 1); ++k)
    out.push_back(painter.stage(EggPainter::timeOf(k, stages), cover, next));
  return out;
}

eng::Image shellPiece(const EggLook& lk, int variant, int ppu) {
  ppu = std::max(ppu, 8);
  variant = ((variant % kShellPieceVariants) + kShellPieceVariants) % kShellPieceVariants;
  Image img(shellPieceSize(ppu).width, shellPieceSize(ppu).height);
  const float c = static_cast<float>(img.width) * 0.5f, R = 0.15f * static_cast<float>(ppu);
  // Adding the variant to the look's seed gives each piece of an egg its own outline.
  Rng rng(seedOf(lk) + static_cast<std::uint64_t>(variant) * 7919u);
  // A jagged outline: points alternately near the rim and pulled inwards.
  const int n = 8 + variant * 2;
  std::vector<eng::Vec2> pts;
  const float rot = rng.range(0.0f, 2 * kPi);
  for (int i = 0; i < n; ++i) {
    const float a = rot + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    const float r = R * ((i % 2 == 0) ? rng.range(0.85f, 1.05f) : rng.range(0.5f, 0.72f));
    // Variant 1 is wider and variant 2 flatter. The furthest a point gets is 0.15 · 1.05 · 1.15 =
    // 0.18 units, inside the half side of 0.2.
    pts.push_back({c + std::cos(a) * r * (variant == 1 ? 1.15f : 1.0f),
                   c + std::sin(a) * r * (variant == 2 ? 0.8f : 1.0f)});
  }
  Style st;
  st.fill = lk.base;
  st.outline = lk.outline.a > 0 ? lk.outline : outlineOf(lk.base);
  st.outlineWidth = std::max(1.0f, 1.3f * static_cast<float>(ppu) / 64.0f);
  st.bevel = R * 0.6f;
  st.gloss = lk.pattern == EggPattern::Metallic ? 0.9f : 0.4f;
  // Picks a random spot of the shell, so that pieces show different parts of the pattern.
  const float ou = rng.range(-0.5f, 0.5f), ow = rng.range(-0.6f, 0.6f);
  const float eggRa = 0.5f * static_cast<float>(ppu);
  drawShape(
      img, Box::all(img), [&](float x, float y) { return sdPolygon(x, y, pts.data(), n); }, st,
      [&](float x, float y) {
        // Dividing by a half width of 0.5 units brings the pattern to about the size it has on an
        // egg. The piece is treated as flat, with no wrapping round the shell.
        const float m = patternMix(lk.pattern, ou + (x - c) / eggRa, ow + (y - c) / eggRa, 1.0f / eggRa);
        return mixRgb(lk.base, lk.secondary, m);
      });
  return img;
}

PixelSize yolkSplatSize(int ppu) {
  ppu = std::max(ppu, 8);
  return {px(1.6f, ppu), px(0.55f, ppu)};
}

eng::Image yolkSplat(int ppu) {
  // Taken before the clamp, as yolkSplatSize applies the same one itself.
  const PixelSize size = yolkSplatSize(ppu);
  ppu = std::max(ppu, 8);
  Image img(size.width, size.height);
  const float p = static_cast<float>(ppu), W = static_cast<float>(img.width),
              H = static_cast<float>(img.height);
  const float ground = H, mid = W * 0.5f;  // the bottom edge of the image
  // Egg white: a flat puddle of soft blobs, cut flat where it lies on the ground.
  auto white = [&](float x, float y) {
    // The three wide ellipses are centred on the bottom edge, so only their upper halves show.
    // smin melts them into one puddle, and the max at the end cuts away what is below the ground.
    float d = sdEllipse(x, y, mid, ground, 0.62f * p, 0.12f * p);
    d = smin(d, sdEllipse(x, y, mid - 0.42f * p, ground, 0.3f * p, 0.09f * p), 0.08f * p);
    d = smin(d, sdEllipse(x, y, mid + 0.45f * p, ground, 0.28f * p, 0.08f * p), 0.08f * p);
    d = smin(d, sdEllipse(x, y, mid + 0.1f * p, ground - 0.05f * p, 0.3f * p, 0.12f * p), 0.1f * p);
    return std::max(d, y - ground);
  };
  Style ws;
  ws.fill = rgb(0xF6F3EA, 0.95f);
  ws.outline = rgb(0xC9C2B0, 0.9f);
  ws.outlineWidth = std::max(1.0f, 1.3f * p / 64.0f);
  ws.bevel = 0.08f * p;
  ws.gloss = 0.6f;
  ws.glossPower = 14;
  drawShape(img, Box::all(img), white, ws);
  for (float dx : {-0.74f, 0.72f, -0.58f}) {  // droplets
    // Only the droplet at -0.74 gets the smaller radius. It then ends 0.775 from the middle,
    // inside the half width of 0.8.
    const float cx = mid + dx * p, r = (dx < -0.6f ? 0.035f : 0.045f) * p;
    drawShape(
        img, Box::around(cx, ground - r, r, r),
        [&](float x, float y) { return std::max(sdCircle(x, y, cx, ground - r * 0.7f, r), y - ground); }, ws);
  }
  Style ys;
  ys.fill = rgb(0xFFB11F);
  ys.outline = rgb(0xD9790B, 0.95f);
  ys.outlineWidth = std::max(1.0f, 1.4f * p / 64.0f);
  ys.bevel = 0.16f * p;
  ys.shading = 0.7f;
  ys.gloss = 0.9f;
  ys.glossPower = 16;
  // The yolk's ellipse would reach 0.05 · p below the ground. It is cut 0.04 · p above it instead,
  // so a strip of egg white stays visible underneath.
  const float ycx = mid - 0.06f * p, ycy = ground - 0.13f * p;
  drawShape(
      img, Box::around(ycx, ycy, 0.3f * p, 0.22f * p),
      [&](float x, float y) {
        return std::max(sdEllipse(x, y, ycx, ycy, 0.26f * p, 0.18f * p), y - (ground - 0.04f * p));
      },
      ys);
  return img;
}

}  // namespace game::art
