#include "game/art/floor_art.h"

#include <array>
#include <vector>

#include "game/art/paint.h"

namespace game::art {

using namespace paint;

namespace {

std::uint32_t seedOf(const FloorStyle& s) {
  std::uint32_t h = 2166136261u;
  for (const Color& c : {s.top, s.body, s.accent})
    for (float v : {c.r, c.g, c.b}) h = (h ^ static_cast<std::uint32_t>(v * 255.0f)) * 16777619u;
  h = (h ^ static_cast<std::uint32_t>(s.edge)) * 16777619u;
  return hash32(h ^ (s.damaging ? 0x5A5Au : 0u));
}

float fract(float x) { return x - std::floor(x); }

// Drips hanging from the band: cells `cell` units wide each hold (with chance `prob`) a drip of
// half width `hw` and length up to `len` (units, scaled by a hash); rounded (true) or pointed.
float drips(float u, float cell, float prob, float hw, float len, bool rounded, std::uint32_t seed) {
  const int c0 = static_cast<int>(std::floor(u / cell));
  float best = 0;
  for (int c = c0 - 1; c <= c0 + 1; ++c) {
    if (hash01(c, 1, seed) > prob) continue;
    const float cx = (static_cast<float>(c) + 0.2f + 0.6f * hash01(c, 2, seed)) * cell;
    const float w = hw * (0.7f + 0.6f * hash01(c, 3, seed));
    const float t = std::fabs(u - cx) / w;
    if (t >= 1) continue;
    const float l = len * (0.4f + 0.6f * hash01(c, 4, seed));
    best = std::max(best, l * (rounded ? std::sqrt(1 - t * t) : (1 - t)));
  }
  return best;
}

// Depth of the surface band below the top at u (units along the piece), in units.
float bandDepth(const FloorStyle& s, float u, std::uint32_t seed) {
  const float b = s.bandUnits;
  switch (s.edge) {
    case FloorEdge::Grass:
    case FloorEdge::Leaves: {
      const float P = 0.3f;
      const int i = static_cast<int>(std::floor(u / P));
      const float t = fract(u / P) * 2 - 1;
      const float a = b * (0.22f + 0.3f * hash01(i, 7, seed));
      return b * 0.72f + a * std::sqrt(std::max(0.0f, 1 - t * t));
    }
    case FloorEdge::Sand:
      return b *
             (0.82f + 0.1f * std::sin(u * 4.8f + 6.0f * hash01(0, 9, seed)) + 0.08f * noise1(u * 3.0f, seed));
    case FloorEdge::Snow:
      return b * (0.8f + 0.12f * noise1(u * 2.5f, seed)) + drips(u, 0.22f, 0.5f, 0.035f, 0.14f, false, seed);
    case FloorEdge::Rock:
    case FloorEdge::LavaCrust: {
      const float P = 0.38f;
      const int i = static_cast<int>(std::floor(u / P));
      const float t = fract(u / P);
      return b * eng::lerp(0.65f + 0.5f * hash01(i, 5, seed), 0.65f + 0.5f * hash01(i + 1, 5, seed), t);
    }
    case FloorEdge::Candy:
      return b * 0.68f + drips(u, 0.3f, 0.75f, 0.07f, 0.2f, true, seed);
    case FloorEdge::Ice:
      return b * (0.78f + 0.22f * noise1(u * 1.7f, seed));
    case FloorEdge::Moss:
      return b * (0.75f + 0.15f * noise1(u * 4.0f, seed)) + drips(u, 0.12f, 0.55f, 0.022f, 0.28f, true, seed);
  }
  return b;
}

enum class Body { Earth, Stone, Cake, IceBody, Basalt };

Body bodyOf(const FloorStyle& s) {
  switch (s.edge) {
    case FloorEdge::Rock:
      return s.body.r + s.body.g + s.body.b < 0.7f ? Body::Basalt : Body::Stone;
    case FloorEdge::LavaCrust:
      return Body::Basalt;
    case FloorEdge::Candy:
      return Body::Cake;
    case FloorEdge::Ice:
      return Body::IceBody;
    default:
      return Body::Earth;
  }
}

// Hashes the band painter needs, worked out once per piece rather than per pixel.
struct BandTables {
  std::vector<float> blade;  // per column: the shade of the grass blade there
  std::vector<float> rock;   // Rock: value-noise lattice, rockNx wide
  int rockNx = 0;
  std::vector<float> seamBase, seamLean, plateShade;  // LavaCrust: per plate, index + 1
};

BandTables bandTables(const FloorStyle& s, int W, float maxBand, float p, std::uint32_t seed) {
  BandTables t;
  const float sc = p / 64.0f;
  switch (s.edge) {
    case FloorEdge::Grass:
    case FloorEdge::Leaves:
    case FloorEdge::Moss:
      t.blade.resize(static_cast<size_t>(W));
      for (int x = 0; x < W; ++x)
        t.blade[static_cast<size_t>(x)] =
            hash01(static_cast<int>(static_cast<float>(x) / std::max(1.5f * sc, 1.0f)), 3, seed);
      break;
    case FloorEdge::Rock: {
      t.rockNx = static_cast<int>(static_cast<float>(W) / (6 * sc + 1)) + 3;
      const int ny = static_cast<int>(maxBand / (5 * sc + 1)) + 3;
      t.rock.resize(static_cast<size_t>(t.rockNx * ny));
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < t.rockNx; ++i) t.rock[static_cast<size_t>(j * t.rockNx + i)] = hash01(i, j, seed);
      break;
    }
    case FloorEdge::LavaCrust: {
      const int n = static_cast<int>(static_cast<float>(W) / (0.45f * p)) + 5;
      t.seamBase.resize(static_cast<size_t>(n));
      t.seamLean.resize(static_cast<size_t>(n));
      t.plateShade.resize(static_cast<size_t>(n));
      for (int k = 0; k < n; ++k) {
        const int i = k - 1;
        t.seamBase[static_cast<size_t>(k)] =
            (static_cast<float>(i) + 0.2f + 0.6f * hash01(i, 21, seed)) * 0.45f;
        t.seamLean[static_cast<size_t>(k)] = (hash01(i, 22, seed) - 0.5f) * 0.5f;
        t.plateShade[static_cast<size_t>(k)] = hash01(i, 3, seed);
      }
      break;
    }
    default:
      break;
  }
  return t;
}

// Colour of the surface band at pixel (x, y), `b` the band depth there (pixels), `p` = ppu.
Color bandColour(const FloorStyle& s, const BandTables& t, int x, int y, float b, float p,
                 std::uint32_t seed) {
  const float fy = static_cast<float>(y) + 0.5f, ty = eng::clamp01(fy / std::max(b, 1.0f));
  const float sc = p / 64.0f;
  Color c = s.top;
  switch (s.edge) {
    case FloorEdge::Grass:
    case FloorEdge::Leaves:
    case FloorEdge::Moss: {
      // Blades: vertical streaks, stronger towards the bottom of the band.
      c = mixRgb(c, s.accent, (0.15f + 0.5f * ty) * t.blade[static_cast<size_t>(x)]);
      if (s.edge == FloorEdge::Moss) c = mixRgb(c, s.accent, 0.3f * hash01(x / 4, y / 4, seed));
      break;
    }
    case FloorEdge::Sand: {
      const float u = static_cast<float>(x) / p, v = fy / p;
      const float r = std::sin((v * 28.0f + std::sin(u * 3.1f) * 1.6f + u * 2.0f));
      c = mixRgb(c, s.accent, r > 0.82f ? 0.55f : 0.0f);
      break;
    }
    case FloorEdge::Snow:
      c = mixRgb(c, s.accent, smoothstep(0.55f, 1.0f, ty) * 0.6f);
      if (hash01(x, y, seed) > 0.996f) c = {1, 1, 1, 1};
      break;
    case FloorEdge::Rock: {
      // Soft mottling: value noise on cells of about six pixels, interpolated.
      const float cx = static_cast<float>(x) / (6 * sc + 1), cy = fy / (5 * sc + 1);
      const int ix = static_cast<int>(cx), iy = static_cast<int>(cy);
      const float fx = cx - static_cast<float>(ix), fyy = cy - static_cast<float>(iy);
      const float* r0 = &t.rock[static_cast<size_t>(iy * t.rockNx + ix)];
      const float* r1 = r0 + t.rockNx;
      const float n = eng::lerp(eng::lerp(r0[0], r0[1], fx), eng::lerp(r1[0], r1[1], fx), fyy);
      c = mixRgb(c, s.accent, 0.55f * n);
      break;
    }
    case FloorEdge::Candy:
      c = lighten(c, 0.12f * (1 - ty));
      break;
    case FloorEdge::Ice: {
      const float f = fract((static_cast<float>(x) + fy * 1.4f) / (0.9f * p));
      c = lighten(c, (f < 0.06f || (f > 0.1f && f < 0.13f)) ? 0.55f : 0.0f);
      c = mixRgb(c, s.accent, 0.15f * ty);
      break;
    }
    case FloorEdge::LavaCrust: {
      // Dark crust plates drifting on lava, the glowing seams between them leaning a little.
      const float u = static_cast<float>(x) / p, v = fy / p;
      const float P = 0.45f;
      const int c0 = static_cast<int>(std::floor(u / P));
      float seam = 1e9f;
      int plate = c0;
      for (int i = std::max(c0 - 1, -1); i <= c0 + 2; ++i) {
        const size_t k = static_cast<size_t>(i + 1);
        if (k >= t.seamBase.size()) break;
        const float sx = t.seamBase[k] + t.seamLean[k] * v;
        const float d = std::fabs(u - sx);
        if (d < seam) seam = d;
        if (u > sx) plate = i;
      }
      seam *= p;
      c = mixRgb(c, lighten(c, 0.12f), t.plateShade[static_cast<size_t>(std::max(plate + 1, 0))]);
      c = mixRgb(c, darken(c, 0.4f), 0.5f * hash01(x / 3, y / 3, seed));
      const float g = eng::clamp01(1.0f - seam / (3.0f * sc));
      c = mixRgb(c, mix(s.accent, rgb(0xFFE066), g * g), g);
      break;
    }
  }
  // Light from above: the top rows catch it, the bottom of the band is in shade.
  const float hl = eng::clamp01(1.0f - fy / std::max(2.5f * sc, 1.0f));
  c = lighten(c, 0.16f * hl);
  c = darken(c, 0.14f * ty * ty);
  return c;
}

// What the body painter needs per column, worked out once per column.
struct Column {
  float ice = 0;  // IceBody: shimmer
};

constexpr int kLut = 512;
// sin over one period, sampled: the strata are drawn with it per pixel.
const std::array<float, kLut>& sinLut() {
  static const std::array<float, kLut> lut = [] {
    std::array<float, kLut> t{};
    for (int i = 0; i < kLut; ++i)
      t[static_cast<size_t>(i)] = std::sin(2 * kPi * static_cast<float>(i) / kLut);
    return t;
  }();
  return lut;
}
float fastSin01(float turns) {  // sin(2π·turns)
  return sinLut()[static_cast<size_t>(static_cast<int>(fract(turns) * kLut) & (kLut - 1))];
}

// How much darker the earth is at the bottom of a piece than just below the band.
constexpr float kBottomDarken = 0.25f;

// The earth below the band is painted as a colour per row (its depth shading, and the layers
// of a cake) times a brightness per pixel (strata, joints, grain): cheap, as floors are big.
Color rowColour(const FloorStyle& s, Body kind, int y, float H, float p) {
  const float fy = static_cast<float>(y) + 0.5f, v = fy / p;
  Color c = s.body;
  if (kind == Body::Cake) {  // chocolate sponge with a cream layer and a jam layer
    const float layer = fract((v - s.bandUnits) / 0.8f) * 0.8f;
    if (layer > 0.32f && layer < 0.42f)
      c = rgb(0xFFF1E0);
    else if (layer > 0.42f && layer < 0.48f)
      c = rgb(0xE0405E);
  }
  const float depth = eng::clamp01((fy - s.bandUnits * p) / std::max(H - s.bandUnits * p, 1.0f));
  return darken(c, kBottomDarken * depth);
}

// Fine grain, one value per pixel of a 64 × 64 tile: hashing every pixel costs more than it shows.
const std::array<float, 64 * 64>& grainTile() {
  static const std::array<float, 64 * 64> tile = [] {
    std::array<float, 64 * 64> t{};
    for (int i = 0; i < 64 * 64; ++i)
      t[static_cast<size_t>(i)] = 1.0f + 0.05f * (hash01(i & 63, i >> 6, 1234u) - 0.5f);
    return t;
  }();
  return tile;
}

// Hashes that stay the same over runs of pixels, kept between calls along one row.
struct BodyCache {
  const std::vector<float>* rowOff = nullptr;  // Stone: the joint offset of each layer
  float jointsEnd = 1e9f;  // Stone: no joint lines below this (units): the bottom row stays plain
  int row = -1, chunk = -1, crumbX = -1;
  float hc = 0, crumb = 0;
};

[[gnu::always_inline]] inline float bodyBrightness(const FloorStyle& s, Body kind, const Column& col,
                                                   const float* joints, int x, int y, float p,
                                                   std::uint32_t seed, BodyCache& cache) {
  const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
  const float u = fx / p, v = fy / p;
  float k = 1;
  switch (kind) {
    case Body::Earth:  // painted in pass 1 of floorPiece
      break;
    case Body::Stone:
    case Body::Basalt: {
      // Layered rock: strata with wavy joints, each layer split by a few leaning cracks.
      const float H0 = 0.45f, vv = v - s.bandUnits;
      int row = std::max(0, static_cast<int>(vv / H0));
      if (row > 0 && vv < joints[row])
        --row;
      else if (vv > joints[row + 1])
        ++row;
      const float dy = std::min(vv - joints[row], joints[row + 1] - vv) * p;
      const float off =
          (*cache.rowOff)[static_cast<size_t>(std::min(row, static_cast<int>(cache.rowOff->size()) - 1))];
      const float cu = u / 1.1f + off + 0.25f * vv;
      const int chunk = static_cast<int>(std::floor(cu));
      const float fc = cu - static_cast<float>(chunk);
      const float dx = std::min(fc, 1 - fc) * 1.1f * p;
      if (row != cache.row || chunk != cache.chunk) {
        cache.row = row;
        cache.chunk = chunk;
        cache.hc = hash01(row, chunk, seed);
      }
      const float hc = cache.hc;
      k = 1.0f + 0.14f * (hc - 0.5f);
      const float lwj = 1.3f * p / 64.0f;
      const float dmin = std::min(dy, hc < 0.75f ? dx : 1e9f);
      if (v <= cache.jointsEnd) {
        if (dmin < lwj)
          k *= 0.55f;
        else if (dy < lwj * 2.5f && vv - joints[row] < (joints[row + 1] - joints[row]) * 0.5f)
          k *= 1.12f;
      }
      break;
    }
    case Body::Cake:
      if (x / 3 != cache.crumbX) {
        cache.crumbX = x / 3;
        cache.crumb = hash01(x / 3, y / 3, seed);
      }
      if (cache.crumb > 0.93f) k = 0.8f;  // crumbs
      break;
    case Body::IceBody: {
      const float f = fract((fx - fy * 0.7f) / (1.3f * p));
      k = (f < 0.04f ? 1.3f : 1.0f) * (1.0f + col.ice * (0.6f + 0.4f * fastSin01(v * 0.8f)));
      break;
    }
  }
  return k * grainTile()[static_cast<size_t>((y & 63) * 64 + (x & 63))];
}

std::uint32_t packScaled(Color c, float k) {
  auto b = [k](float v) { return static_cast<std::uint32_t>(std::min(v * k, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | 0xFF000000u;
}

void pebbles(Image& img, const FloorStyle& s, const std::vector<float>& band, float p, Rng& rng) {
  const float W = static_cast<float>(img.width), H = static_cast<float>(img.height);
  const int n = static_cast<int>(W * H / (p * p) * 0.7f);
  for (int i = 0; i < n; ++i) {
    const float x = rng.range(0, W), r = rng.range(0.045f, 0.1f) * p;
    const float top =
        band[static_cast<size_t>(std::clamp(static_cast<int>(x), 0, img.width - 1))] + r + 0.1f * p;
    if (top > H - r) continue;
    const float y = rng.range(top, H - r);
    const float rx = r * rng.range(1.0f, 1.5f), ry = r;
    Style st;
    st.fill = rng.uniform() < 0.5f ? lighten(s.body, rng.range(0.12f, 0.3f))
                                   : darken(s.body, rng.range(0.15f, 0.3f));
    st.fill = darken(st.fill, 0.4f * eng::clamp01(y / H));
    st.outlineWidth = std::max(0.8f, p / 64.0f);
    st.bevel = r * 0.8f;
    st.gloss = 0.15f;
    drawShape(
        img, Box::around(x, y, rx, ry), [&](float px, float py) { return sdEllipse(px, py, x, y, rx, ry); },
        st);
  }
}

void leaves(Image& img, const std::vector<float>& band, float p, Rng& rng, float density) {
  static constexpr std::array<std::uint32_t, 4> palette{0xE8622C, 0xF2A33A, 0xC7362B, 0xF6C945};
  const float W = static_cast<float>(img.width);
  const int n = static_cast<int>(W / p * density);
  for (int i = 0; i < n; ++i) {
    const float x = rng.range(0, W);
    const float b = band[static_cast<size_t>(std::clamp(static_cast<int>(x), 0, img.width - 1))];
    const float y = rng.range(0.25f * b, 0.95f * b);
    const float a = rng.range(0, kPi), len = rng.range(0.05f, 0.08f) * p;
    const float dx = std::cos(a) * len, dy = std::sin(a) * len;
    Style st;
    st.fill = rgb(palette[static_cast<size_t>(rng.rangeInt(0, 4))]);
    st.outlineWidth = std::max(0.8f, p / 80.0f);
    st.bevel = len * 0.4f;
    drawShape(
        img, Box::around(x, y, len, len),
        [&](float px, float py) {
          return sdSegment(px, py, x - dx, y - dy, x + dx, y + dy) -
                 len * 0.45f * (1 - 0.6f * std::fabs((px - x) * dx + (py - y) * dy) / (len * len));
        },
        st);
  }
}

void sprinkles(Image& img, const std::vector<float>& band, float p, Rng& rng) {
  static constexpr std::array<std::uint32_t, 5> palette{0xFFFFFF, 0x5BC0EB, 0xFDE74C, 0x9BC53D, 0xC3423F};
  const float W = static_cast<float>(img.width);
  const int n = static_cast<int>(W / p * 12);
  for (int i = 0; i < n; ++i) {
    const float x = rng.range(0, W);
    const float b = band[static_cast<size_t>(std::clamp(static_cast<int>(x), 0, img.width - 1))];
    const float y = rng.range(0.2f * b, 0.8f * b);
    const float a = rng.range(0, kPi), len = 0.03f * p;
    stroke(img, x - std::cos(a) * len, y - std::sin(a) * len, x + std::cos(a) * len, y + std::sin(a) * len,
           std::max(0.7f, 0.012f * p), rgb(palette[static_cast<size_t>(rng.rangeInt(0, 5))]));
  }
}

// Damaging ground: dark thorns standing in the band and glowing cracks through the earth.
void hazard(Image& img, const FloorStyle& s, const std::vector<float>& band, float p, Rng& rng) {
  const float W = static_cast<float>(img.width), H = static_cast<float>(img.height);
  const Color hot = s.accent, core = rgb(0xFFE27A);
  // Glowing cracks: random walks downwards through the body.
  const int n = std::max(1, static_cast<int>(W / p * 0.9f));
  for (int i = 0; i < n; ++i) {
    float x = rng.range(0, W);
    float y = band[static_cast<size_t>(std::clamp(static_cast<int>(x), 0, img.width - 1))] - 1;
    float dir = kPi / 2 + rng.range(-0.6f, 0.6f);
    const int steps = rng.rangeInt(3, 7);
    for (int k = 0; k < steps && y < H; ++k) {
      const float len = rng.range(0.12f, 0.25f) * p;
      const float nx = x + std::cos(dir) * len, ny = y + std::sin(dir) * len;
      const float fade = 1.0f - static_cast<float>(k) / static_cast<float>(steps + 1);
      stroke(img, x, y, nx, ny, 0.05f * p * fade + 1.0f, withAlpha(hot, 0.35f * fade));
      stroke(img, x, y, nx, ny, 0.018f * p * fade + 0.5f, withAlpha(core, 0.95f * fade));
      x = nx;
      y = ny;
      dir = kPi / 2 + rng.range(-0.9f, 0.9f);
    }
  }
  if (s.edge == FloorEdge::LavaCrust) return;  // lava is hot enough without thorns
  // Thorns along the top, tips reaching the surface.
  const float step = 0.26f * p;
  for (float x = rng.range(0.05f, 0.2f) * p; x < W; x += step * rng.range(0.8f, 1.2f)) {
    const float b = band[static_cast<size_t>(std::clamp(static_cast<int>(x), 0, img.width - 1))];
    const float base = std::min(b, s.bandUnits * p) * 0.95f, hw = 0.065f * p;
    const float lean = rng.range(-0.04f, 0.04f) * p;
    const eng::Vec2 tri[] = {{x - hw, base}, {x + hw, base}, {x + lean, 0.6f}};
    Style st;
    st.fill = rgb(0x3A1F2B);
    st.outline = rgb(0x1A0C14, 0.9f);
    st.outlineWidth = std::max(0.8f, p / 64.0f);
    st.shading = 0;  // too small to show shading: a lit left edge instead, cheaply
    drawShape(
        img, Box::around(x, base * 0.5f, hw * 1.5f, base * 0.6f),
        [&](float px, float py) { return sdPolygon(px, py, tri, 3); }, st,
        [&](float px, float) { return px < x + lean * 0.5f - hw * 0.25f ? rgb(0x6A4050) : st.fill; });
  }
}

FloorStyle style(std::uint32_t top, std::uint32_t body, std::uint32_t accent, FloorEdge edge,
                 float band = 0.24f) {
  FloorStyle s;
  s.top = rgb(top);
  s.body = rgb(body);
  s.accent = rgb(accent);
  s.edge = edge;
  s.bandUnits = band;
  return s;
}

}  // namespace

FloorStyle floorStyleFor(int zone, int variant) {
  using E = FloorEdge;
  zone = wrapZone(zone);
  variant = ((variant % kFloorVariants) + kFloorVariants) % kFloorVariants;
  // Two ordinary looks per zone. They differ in the surface band only: their earth is the same, so
  // that where a piece of one meets a piece of the other the ground below carries on without a cut.
  static const std::array<std::array<FloorStyle, 2>, kZoneCount> ground{{
      {style(0x6CC24A, 0x9A6B47, 0x3F8F2E, E::Grass), style(0x84CF55, 0x9A6B47, 0x4E9E34, E::Grass, 0.28f)},
      {style(0xF2CF7E, 0xD69A5A, 0xD9A553, E::Sand), style(0xEDC06A, 0xD69A5A, 0xCC9547, E::Sand, 0.3f)},
      {style(0xF7FBFF, 0x8A8294, 0xB9D6EE, E::Snow, 0.32f),
       style(0xFFFFFF, 0x8A8294, 0xC3DDF0, E::Snow, 0.36f)},
      {style(0xA7ABB1, 0x77726F, 0x80858C, E::Rock), style(0x9A9890, 0x77726F, 0x75736C, E::Rock, 0.2f)},
      {style(0xC9A43F, 0x8A5A3B, 0xA27F2C, E::Leaves), style(0xB99A3A, 0x8A5A3B, 0x94732A, E::Leaves, 0.28f)},
      {style(0x2F7A5A, 0x3B3150, 0x1E5A44, E::Grass), style(0x367F6B, 0x3B3150, 0x235E50, E::Grass, 0.28f)},
      {style(0x4A4048, 0x2E2630, 0x2F282E, E::Rock), style(0x54474C, 0x2E2630, 0x3A3036, E::Rock, 0.2f)},
      {style(0xFF9BC8, 0x8B5A3C, 0xFF7AB5, E::Candy), style(0xB9F0E0, 0x8B5A3C, 0x8FE0CA, E::Candy)},
      {style(0xC4F0FF, 0x5FA8D3, 0x8FD3F0, E::Ice), style(0xD7F6FF, 0x5FA8D3, 0x9CC9F0, E::Ice, 0.2f)},
      {style(0x5E8A3A, 0x4A4030, 0x3D6126, E::Moss), style(0x6B9142, 0x4A4030, 0x46692B, E::Moss, 0.26f)},
  }};
  if (variant < 2) return ground[static_cast<size_t>(zone)][static_cast<size_t>(variant)];
  // The damaging ground: the same zone, red-hot.
  FloorStyle s = ground[static_cast<size_t>(zone)][0];
  s.damaging = true;
  if (zone == static_cast<int>(ArtZone::Lava)) {
    s.edge = E::LavaCrust;
    s.top = rgb(0x6E2E22);
    s.accent = rgb(0xFF6A1A);
    s.bandUnits = 0.32f;
    return s;
  }
  s.top = mixRgb(s.top, rgb(0xD7362E), 0.65f);
  s.accent = rgb(0xFF6A1A);
  s.body = mixRgb(s.body, rgb(0x5A1E22), 0.45f);
  return s;
}

eng::Color floorBottomColour(const FloorStyle& s) { return withAlpha(darken(s.body, kBottomDarken), 1.0f); }

eng::Image floorPiece(const FloorStyle& s, float lengthUnits, float thicknessUnits, int ppu) {
  ppu = std::max(ppu, 4);
  const float p = static_cast<float>(ppu);
  Image img(px(lengthUnits, ppu), px(thicknessUnits, ppu));
  const std::uint32_t seed = seedOf(s);
  const int W = img.width, Hi = img.height;
  const float H = static_cast<float>(Hi);
  // Band depth (pixels) at each column, sampled twice per pixel for a smooth edge.
  std::vector<float> band(static_cast<size_t>(W)), slope(static_cast<size_t>(W));
  std::vector<float> b0(static_cast<size_t>(W)), b1(static_cast<size_t>(W));
  for (int x = 0; x < W; ++x) {
    const float fx = static_cast<float>(x);
    b0[static_cast<size_t>(x)] = std::min(bandDepth(s, (fx + 0.25f) / p, seed) * p, H);
    b1[static_cast<size_t>(x)] = std::min(bandDepth(s, (fx + 0.75f) / p, seed) * p, H);
    band[static_cast<size_t>(x)] = 0.5f * (b0[static_cast<size_t>(x)] + b1[static_cast<size_t>(x)]);
    slope[static_cast<size_t>(x)] = 2.0f * (b1[static_cast<size_t>(x)] - b0[static_cast<size_t>(x)]);
  }
  const Body body = bodyOf(s);
  std::vector<Column> cols(static_cast<size_t>(W));
  for (int x = 0; x < W; ++x) {
    const float u = (static_cast<float>(x) + 0.5f) / p;
    cols[static_cast<size_t>(x)].ice =
        0.25f * (noise1(u * 2.0f, seed) - 0.5f);  // centred: the mean stays the body colour
  }
  // Stone: the height of each layer joint at each column, rows 0 .. n + 1.
  const int jointRows = static_cast<int>(H / (0.45f * p)) + 3;
  std::vector<float> joints;
  if (body == Body::Stone || body == Body::Basalt) {
    joints.resize(static_cast<size_t>(W * jointRows));
    for (int x = 0; x < W; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / p;
      for (int k = 0; k < jointRows; ++k)
        joints[static_cast<size_t>(x * jointRows + k)] =
            static_cast<float>(k) * 0.45f +
            0.09f * (noise1(u * 1.4f, seed + static_cast<std::uint32_t>(k)) - 0.5f);
    }
  }
  const Color line = withAlpha(darken(s.top, 0.6f), 0.85f);
  const float lw = std::max(0.8f, 1.3f * p / 64.0f);
  std::vector<float> rowOff(static_cast<size_t>(jointRows) + 1);
  for (size_t k = 0; k < rowOff.size(); ++k) rowOff[k] = hash01(static_cast<int>(k), 8, seed);
  // Pass 1, the earth everywhere: a colour per row times a brightness per pixel.
  // Earth: the phase of the strata at each column (see pass 1).
  std::vector<float> cosPhi(static_cast<size_t>(W)), sinPhi(static_cast<size_t>(W));
  if (body == Body::Earth)
    for (int x = 0; x < W; ++x) {
      const float phi = 2 * kPi * 2.0f * 0.12f * noise1((static_cast<float>(x) + 0.5f) / p * 0.9f, seed);
      cosPhi[static_cast<size_t>(x)] = std::cos(phi);
      sinPhi[static_cast<size_t>(x)] = std::sin(phi);
    }
  const auto& grain = grainTile();
  for (int y = 0; y < Hi; ++y) {
    const Color row = rowColour(s, body, y, H, p);
    std::uint32_t* out = &img.at(0, y);
    if (body == Body::Earth) {
      // Most of a floor's pixels: kept simple enough for the compiler to vectorise. The
      // strata are sin(a·y + φ(x)) = sin(a·y)·cos φ(x) + cos(a·y)·sin φ(x).
      const float ay = 2 * kPi * 2.0f * (static_cast<float>(y) + 0.5f) / p;
      const float sy = std::sin(ay), cy = std::cos(ay);
      // k is at most 1.06 × 1.025, so channels capped at 234 never pass 255: no clamp below.
      const float rf = std::min(row.r * 255.0f, 234.0f), gf = std::min(row.g * 255.0f, 234.0f),
                  bf = std::min(row.b * 255.0f, 234.0f);
      const float* grow = &grain[static_cast<size_t>((y & 63) * 64)];
      for (int x0 = 0; x0 < W; x0 += 64) {
        const int n = std::min(64, W - x0);
        const float* cph = &cosPhi[static_cast<size_t>(x0)];
        const float* sph = &sinPhi[static_cast<size_t>(x0)];
        std::uint32_t* o = out + x0;
        for (int j = 0; j < n; ++j) {
          const float k = (1.0f + 0.06f * (sy * cph[j] + cy * sph[j])) * grow[j];
          // Signed conversions: SSE2 has those for four floats at once, not unsigned ones.
          const int r = static_cast<int>(rf * k + 0.5f), g = static_cast<int>(gf * k + 0.5f),
                    b = static_cast<int>(bf * k + 0.5f);
          o[j] = static_cast<std::uint32_t>(r | (g << 8) | (b << 16)) | 0xFF000000u;
        }
      }
    } else {
      BodyCache cache;
      cache.rowOff = &rowOff;
      cache.jointsEnd = H / p - 0.1f;
      for (int x = 0; x < W; ++x) {
        const float* jt = joints.empty() ? nullptr : &joints[static_cast<size_t>(x * jointRows)];
        out[x] =
            packScaled(row, bodyBrightness(s, body, cols[static_cast<size_t>(x)], jt, x, y, p, seed, cache));
      }
    }
  }
  // Pass 2, the surface band and its edge line, where each pixel needs more care.
  const bool lava = s.edge == FloorEdge::LavaCrust;
  const float reach = lava ? 3.5f * p / 64.0f : lw + 1.0f;  // how far below the band the edge line goes
  const BandTables tables =
      bandTables(s, W, *std::max_element(band.begin(), band.end()) + reach * 3 + 2, p, seed);
  for (int x = 0; x < W; ++x) {
    const size_t i = static_cast<size_t>(x);
    const float b = band[i];
    const float stretch = std::sqrt(1 + slope[i] * slope[i]), invStretch = 1.0f / stretch;
    const int yEnd = std::min(Hi, static_cast<int>(b + reach * stretch) + 2);
    for (int y = 0; y < yEnd; ++y) {
      const float fy = static_cast<float>(y) + 0.5f;
      // Coverage of the band at this pixel, from the two sub-samples.
      const float cov = 0.5f * (eng::clamp01(b0[i] - fy + 0.5f) + eng::clamp01(b1[i] - fy + 0.5f));
      Color c;
      if (cov >= 1) {
        c = bandColour(s, tables, x, y, b, p, seed);
      } else {
        const Color earth = Image::unpack(img.at(x, y));
        c = cov <= 0 ? earth : mixRgb(earth, bandColour(s, tables, x, y, b, p, seed), cov);
      }
      // A soft dark line where the band meets the earth (a glowing one on lava).
      const float dist = std::fabs(fy - b) * invStretch;
      if (lava) {
        const float gl = eng::clamp01(1.0f - dist / reach);
        c = mixRgb(c, mix(s.accent, rgb(0xFFE066), gl * gl), gl);
      } else if (dist < lw + 1) {
        c = mixRgb(c, line, line.a * eng::clamp01(lw + 0.5f - dist));
      }
      c.a = 1;
      img.at(x, y) = Image::pack(c);
    }
  }
  Rng rng(seed);
  if (body == Body::Earth) pebbles(img, s, band, p, rng);
  if (s.edge == FloorEdge::Leaves) leaves(img, band, p, rng, 9.0f);
  if (s.edge == FloorEdge::Candy) sprinkles(img, band, p, rng);
  if (s.edge == FloorEdge::Snow) {
    for (int i = 0; i < std::max(1, W / ppu * 2); ++i) {
      const float x = rng.range(0, static_cast<float>(W));
      sparkle(img, x, rng.range(0.2f, 0.6f) * band[static_cast<size_t>(std::min(static_cast<int>(x), W - 1))],
              0.035f * p, rgb(0xFFFFFF, 0.9f));
    }
  }
  if (s.damaging) hazard(img, s, band, p, rng);
  return img;
}

}  // namespace game::art
