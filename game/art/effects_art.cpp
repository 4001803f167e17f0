/*
 * Paints the effect pictures in code, most of them from signed distance shapes and a few pixel by
 * pixel. The functions clamp their scale first, since it sets both the image size and the drawing,
 * and wrap a variant or frame into range before it indexes a table. Most then make a Pen, whose
 * coordinates are world units with v up, and paint in layers from back to front, so the order of
 * the calls decides what covers what. No state is kept between calls, and the one random generator
 * starts from a constant seed.
 */
#include "game/art/effects_art.h"

#include <array>

#include "game/art/paint.h"

namespace game::art {

using namespace paint;

namespace {

// The second modulo is for negative input: in C++ -1 % 3 is -1, and (-1 + 3) % 3 gives 2.
int wrap(int v, int n) { return ((v % n) + n) % n; }
float fract(float x) { return x - std::floor(x); }

// A pen with its origin at the image centre.
Pen centred(Image& img, int ppu) {
  return Pen{img, static_cast<float>(ppu), static_cast<float>(img.width) * 0.5f,
             static_cast<float>(img.height) * 0.5f};
}

}  // namespace

// Clamps ppu itself, so a caller that asks for the size gets the side spikeBall really uses: for
// ppu 4 both work with 8.
int spikeBallSize(int ppu) { return px(1.0f, std::max(ppu, 8)); }

eng::Image spikeBall(int variant, int ppu) {
  const int side = spikeBallSize(ppu);
  ppu = std::max(ppu, 8);
  variant = wrap(variant, kSpikeVariants);
  Image img(side, side);
  const Pen pen = centred(img, ppu);
  // Three tables read with the same index. A further variant needs an entry in each, as std::array
  // fills missing ones with zero.
  static constexpr std::array<int, kSpikeVariants> points{8, 11, 14};
  static constexpr std::array<float, kSpikeVariants> inner{0.19f, 0.21f, 0.24f};
  static constexpr std::array<std::uint32_t, kSpikeVariants> metal{0x3E4350, 0x47404F, 0x363C46};
  const int n = points[static_cast<size_t>(variant)];
  const float ri = inner[static_cast<size_t>(variant)];
  const Color steel = rgb(metal[static_cast<size_t>(variant)]);
  Style st = pen.style(steel, 0.08f, 1.6f);
  st.outline = rgb(0x15161C, 0.95f);
  st.shading = 0.9f;
  st.gloss = 0.7f;
  st.glossPower = 14;
  const float rot = 0.3f * static_cast<float>(variant);
  // Taking 0.012 off the distance grows the star by that much and rounds its points: 0.47 + 0.012
  // = 0.482, still within the half side of 0.5.
  pen.shape(
      -0.5f, -0.5f, 0.5f, 0.5f,
      [=](float u, float v) { return sdStar(u, v, 0, 0, 0.47f, ri + 0.04f, n, rot) - 0.012f; }, st,
      [&](float u, float v) {  // bright tips
        // No brightening up to 0.3 from the centre, then rising to a 0.6 share of the light colour
        // at 0.47.
        return mixRgb(steel, rgb(0xB8C0CC), smoothstep(0.3f, 0.47f, std::hypot(u, v)) * 0.6f);
      });
  // Covers the middle of the star. Its radius is 0.04 less than the star's inner one, so the roots
  // of the spikes stay in view.
  Style core = pen.style(darken(steel, 0.1f), 0.16f, 1.4f);
  core.outline = rgb(0x15161C, 0.9f);
  core.shading = 0.9f;
  core.gloss = 0.9f;
  core.glossPower = 20;
  pen.circle(0, 0, ri, core);
  for (int i = 0; i < 3; ++i) {  // rivets
    // The star's rotation is added so that the rivets keep their place relative to the spikes, 120
    // degrees apart.
    const float a = rot + 2 * kPi * static_cast<float>(i) / 3 + 0.5f;
    Style rv = pen.style(rgb(0x6A7280), 0.02f, 0.8f);
    rv.gloss = 1;
    pen.circle(std::cos(a) * ri * 0.55f, std::sin(a) * ri * 0.55f, 0.03f, rv);
  }
  return img;
}

eng::Image cloudPuff(bool storm, int variant, int ppu) {
  ppu = std::max(ppu, 8);
  variant = wrap(variant, kPuffVariants);
  Image img(px(1.5f, ppu), px(1.0f, ppu));
  const Pen pen = centred(img, ppu);
  struct C {
    float u, v, r;
  };
  // One row for each variant. The first circle starts the distance below and the other four are
  // merged into it.
  static constexpr C shapes[kPuffVariants][5] = {
      {{0, 0.02f, 0.34f},
       {-0.4f, -0.1f, 0.26f},
       {0.42f, -0.08f, 0.28f},
       {-0.14f, 0.22f, 0.27f},
       {0.2f, 0.2f, 0.26f}},
      {{0, 0.0f, 0.36f},
       {-0.45f, -0.06f, 0.24f},
       {0.4f, -0.12f, 0.25f},
       {0.05f, 0.26f, 0.25f},
       {-0.3f, 0.12f, 0.22f}},
      {{-0.1f, 0.0f, 0.33f},
       {-0.46f, -0.12f, 0.22f},
       {0.36f, -0.04f, 0.3f},
       {0.14f, 0.25f, 0.24f},
       {0.5f, -0.18f, 0.16f}},
  };
  const C* c = shapes[variant];
  const float soft = 0.35f;  // distances scaled down: a wide, soft edge
  // smin melts the circles together without creases. The max then cuts the shape at v = -0.3: at v
  // = -0.4 the second term is 0.1, which is outside whatever the circles say. The captured pointer
  // stays valid because the table is static.
  auto sdf = [c, soft](float u, float v) {
    float d = sdCircle(u, v, c[0].u, c[0].v, c[0].r);
    for (int i = 1; i < 5; ++i) d = smin(d, sdCircle(u, v, c[i].u, c[i].v, c[i].r), 0.12f);
    return std::max(d, -(v + 0.3f)) * soft;  // flat-ish bottom
  };
  const Color top = storm ? rgb(0x5A5C74) : rgb(0xFFFFFF);
  const Color bottom = storm ? rgb(0x2E2E42) : rgb(0xD6DEEA);
  // The 0.12 is multiplied by soft because sdf returns distances shrunk by the same factor.
  Style st = pen.style(top, 0.12f * soft, 0);
  st.shading = 0.35f;
  st.opacity = storm ? 0.96f : 0.97f;
  // The smoothstep edges are given in falling order, so the mix is 0 (top colour) from v = 0.35 up
  // and 1 (bottom colour) from -0.3 down.
  pen.shape(-0.75f, -0.5f, 0.75f, 0.5f, sdf, st,
            [&](float, float v) { return mixRgb(top, bottom, smoothstep(0.35f, -0.3f, v)); });
  return img;
}

eng::Image mist(int variant, int ppu) {
  ppu = std::max(ppu, 4);
  variant = wrap(variant, kMistVariants);
  Image img(px(6.0f, ppu), px(1.5f, ppu));
  const float W = static_cast<float>(img.width), H = static_cast<float>(img.height);
  // Variants get the seeds 31, 1008 and 1985. The three noises below use seed to seed + 2, so the
  // wide step keeps variants from sharing one.
  const std::uint32_t seed = 31u + static_cast<std::uint32_t>(variant) * 977u;
  for (int x = 0; x < img.width; ++x) {
    const float u = (static_cast<float>(x) + 0.5f) / W;  // 0..1 along
    // Fades the band in over the first 22% of its length and out over the last 22%; at u = 0.11 it
    // is half there.
    const float ends = smoothstep(0.0f, 0.22f, u) * smoothstep(1.0f, 0.78f, u);
    // Both depend on the column alone, hence outside the inner loop: wob moves the band's middle
    // up or down, thick scales its height.
    const float wob = noise1(u * 7.0f, seed) - 0.5f, thick = 0.55f + 0.45f * noise1(u * 4.0f, seed + 1);
    for (int y = 0; y < img.height; ++y) {
      const float v = (static_cast<float>(y) + 0.5f) / H * 2 - 1;  // -1..1 across
      // Distance from the band's wavy middle in units of its local half height. The bell curve
      // below gives 1 at t = 0 and about 0.06 at t = 1.
      const float t = (v - 0.25f * wob) / (0.85f * thick);
      const float a =
          0.6f * ends * std::exp(-2.8f * t * t) * (0.8f + 0.2f * noise1(u * 23.0f + v * 3.0f, seed + 2));
      // 0.004 × 255 is about 1, so only alphas of roughly one level or less are skipped, and those
      // pixels keep the image's initial value.
      if (a > 0.004f) img.at(x, y) = Image::pack({1, 1, 1, a});
    }
  }
  return img;
}

eng::Image bird(int frame, int ppu) {
  ppu = std::max(ppu, 8);
  frame = wrap(frame, kBirdFrames);
  Image img(px(0.7f, ppu), px(0.6f, ppu));
  const Pen pen = centred(img, ppu);
  const Color body = rgb(0x4A90D9), belly = rgb(0xDDEEFF), wingC = rgb(0x2F6DB5);
  // The far wing, behind the body.
  static constexpr std::array<float, kBirdFrames> lift{0.2f, 0.02f, -0.16f};
  // Sets the height of both wing tips, so the wings beat together: the near tip is at 1.3 times
  // this, 0.26, 0.026 and -0.208 for the three frames.
  const float l = lift[static_cast<size_t>(frame)];
  pen.shape(
      -0.3f, -0.3f, 0.2f, 0.3f,
      [=](float u, float v) { return sdLeaf(u, v, 0.0f, 0.04f, -0.12f, 0.05f + l * 1.1f, 0.45f); },
      pen.style(darken(wingC, 0.25f), 0.04f, 1.2f));
  // Tail.
  const eng::Vec2 tail[] = {{-0.14f, 0.02f}, {-0.31f, 0.1f}, {-0.3f, -0.04f}};
  pen.shape(
      -0.34f, -0.1f, -0.1f, 0.14f, [&](float u, float v) { return sdPolygon(u, v, tail, 3) - 0.012f; },
      pen.style(wingC, 0.03f, 1.3f));
  // The body goes over the tail, whose root at u = -0.14 lies inside the body's half width of 0.2,
  // so no gap shows between them.
  Style bs = pen.style(body, 0.1f, 1.5f);
  bs.gloss = 0.3f;
  // The belly is a choice of colour inside the body shape, not a shape of its own, so it cannot
  // stick out past the body's edge.
  pen.shape(
      -0.25f, -0.2f, 0.25f, 0.2f, [](float u, float v) { return sdEllipse(u, v, 0, 0, 0.2f, 0.15f); }, bs,
      [&](float u, float v) { return sdEllipse(u, v, 0.05f, -0.06f, 0.13f, 0.08f) < 0 ? belly : body; });
  // Beak and eye.
  const eng::Vec2 beak[] = {{0.17f, 0.05f}, {0.29f, 0.01f}, {0.17f, -0.03f}};
  pen.shape(
      0.14f, -0.06f, 0.31f, 0.08f, [&](float u, float v) { return sdPolygon(u, v, beak, 3) - 0.008f; },
      pen.style(rgb(0xFFA726), 0.02f, 1.1f));
  // White, pupil and highlight each cover part of the one before. The pupil sits 0.012 further
  // right, towards the beak.
  pen.dot(0.1f, 0.06f, 0.042f, rgb(0xFFFFFF));
  pen.dot(0.112f, 0.06f, 0.026f, rgb(0x1E1B2A));
  pen.dot(0.102f, 0.072f, 0.009f, rgb(0xFFFFFF));
  // The near wing, in front.
  pen.shape(
      -0.3f, -0.3f, 0.2f, 0.3f,
      [=](float u, float v) { return sdLeaf(u, v, 0.02f, 0.0f, -0.16f, l * 1.3f, 0.42f); },
      pen.style(wingC, 0.05f, 1.3f));
  return img;
}

eng::Image yolkPickup(int ppu) {
  ppu = std::max(ppu, 8);
  Image img(px(0.7f, ppu), px(0.8f, ppu));
  const Pen pen = centred(img, ppu);
  // The glow comes first so that the drop lies over it.
  pen.glowAt(0, -0.05f, 0.34f, rgb(0xFFD54F, 0.5f));
  Style st = pen.style(rgb(0xFFB81C), 0.16f, 1.6f);
  st.outline = rgb(0xD9730B, 0.95f);
  st.shading = 0.75f;
  st.gloss = 1.0f;
  st.glossPower = 12;
  // A drop: the egg curve drawn out to a point at the top (sdEgg works with y down).
  pen.shape(
      -0.3f, -0.35f, 0.3f, 0.38f, [](float u, float v) { return sdEgg(u, -v, 0, 0.12f, 0.22f, 0.035f); }, st);
  // sparkle works in image pixels, not pen units, so the position goes through X and Y and the
  // size is multiplied by ppu: 0.13 is 8.3 pixels at 64.
  sparkle(img, pen.X(0.17f), pen.Y(0.2f), 0.13f * static_cast<float>(ppu), rgb(0xFFFFFF));
  return img;
}

eng::Image parachuteCanopy(int ppu) {
  ppu = std::max(ppu, 8);
  Image img(px(1.8f, ppu), px(1.6f, ppu));
  const float p = static_cast<float>(ppu);
  // The origin is the bottom centre, the picture's pivot. The dome then tops out at 1.0 + 0.52 =
  // 1.52, inside the height of 1.6.
  const Pen pen{img, p, static_cast<float>(img.width) * 0.5f, static_cast<float>(img.height)};
  const float cv = 1.0f, rx = 0.84f, ry = 0.52f;  // the dome's centre height and radii
  const int panels = 5;
  // Cords from the rim to the meeting point at the bottom centre.
  const Color cord = rgb(0x6D5A4A);
  // Five panels have six borders, hence <=. The cords start 0.336 apart, from -0.84 to 0.84.
  for (int i = 0; i <= panels; ++i) {
    const float u = -rx + 2 * rx * static_cast<float>(i) / static_cast<float>(panels);
    // Starts slightly inside and below the rim, so the canopy painted later covers the cord's
    // upper end.
    pen.line(u * 0.97f, cv - 0.02f, 0, 0.02f, 0.012f, cord);
  }
  auto sdf = [=](float u, float v) {
    const float dome = sdEllipse(u, v, 0, cv, rx, ry);
    // The lower edge: scallops bulging down between the cords.
    const float t = (u + rx) / (2 * rx) * static_cast<float>(panels);
    // Runs from -1 to 1 across a panel. In the middle the edge hangs 0.1 below cv, and at the
    // cords it comes back to cv. The max below keeps rounding from giving sqrt a negative number.
    const float f = fract(t) * 2 - 1;
    const float edge = cv - 0.1f * std::sqrt(std::max(0.0f, 1 - f * f));
    return std::max(dome, edge - v);
  };
  const Color a = rgb(0xFF5A5F), b = rgb(0xFFF4E8);
  Style st = pen.style(a, 0.2f, 1.8f);
  st.outline = rgb(0x9C2F3A, 0.9f);
  st.shading = 0.6f;
  pen.shape(-0.9f, cv - 0.15f, 0.9f, cv + ry + 0.05f, sdf, st, [=](float u, float v) {
    // Panels fan out from the top of the dome.
    const float ang = std::atan2(u, (v - cv + 0.8f));
    // Stripes are 1 / 4.2, about 0.24 radians, wide, measured at a point 0.8 below the dome's
    // centre height. One border falls on the middle line, where the angle is 0.
    const int k = static_cast<int>(std::floor(ang * 4.2f + 10));
    return (k % 2 == 0) ? a : b;
  });
  return img;
}

eng::Image shieldBubble(int ppu) {
  ppu = std::max(ppu, 8);
  Image img(px(1.8f, ppu), px(1.8f, ppu));
  // The image is square, so one centre serves both axes. The radius of 0.86 leaves 0.04 units free
  // on each side for the soft edge.
  const float c = static_cast<float>(img.width) * 0.5f, R = 0.86f * static_cast<float>(ppu);
  const Color tint = rgb(0x7FDBFF);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
      const float r = std::sqrt(dx * dx + dy * dy) / R;
      if (r > 1.02f) continue;
      // Turns the relative radius back into pixels for coverage: at ppu 64 R is about 55, so r =
      // 1.01 lies 0.55 pixels outside.
      const float edge = coverage((r - 1) * R);
      // Brighter towards the rim, as a soap bubble.
      const float a = (0.12f + 0.5f * std::pow(r, 6.0f)) * edge;
      // Alpha goes from 0.12 in the centre to 0.62 at the rim. The sixth power keeps the middle
      // clear: at r = 0.5 it adds only about 0.008.
      img.at(x, y) = Image::pack(withAlpha(lighten(tint, 0.3f * r), a));
    }
  const Pen pen = centred(img, ppu);
  // The rim line and a crescent highlight at the top-left.
  for (int i = 0; i < 64; ++i) {
    // The circle is 64 straight strokes, each starting where the last one ended.
    const float a0 = 2 * kPi * static_cast<float>(i) / 64, a1 = 2 * kPi * static_cast<float>(i + 1) / 64;
    pen.line(std::cos(a0) * 0.84f, std::sin(a0) * 0.84f, std::cos(a1) * 0.84f, std::sin(a1) * 0.84f, 0.012f,
             rgb(0xFFFFFF, 0.75f));
  }
  Style hl = pen.style(rgb(0xFFFFFF), 0.05f, 0);
  hl.shading = 0;
  hl.opacity = 0.65f;
  pen.shape(
      -0.8f, -0.1f, 0.1f, 0.8f,
      [](float u, float v) {
        // Cuts one circle out of another. The cutter is shifted right and down, so what remains is
        // thickest at the top left.
        return std::max(sdCircle(u, v, 0, 0, 0.74f), -sdCircle(u, v, 0.09f, -0.09f, 0.7f));
      },
      hl);
  sparkle(img, pen.X(-0.45f), pen.Y(0.52f), 0.12f * static_cast<float>(ppu), rgb(0xFFFFFF));
  return img;
}

eng::Image jetFlame(int frame, int ppu) {
  ppu = std::max(ppu, 8);
  frame = wrap(frame, kJetFrames);
  Image img(px(0.5f, ppu), px(0.9f, ppu));
  const float p = static_cast<float>(ppu);
  const Pen pen{img, p, static_cast<float>(img.width) * 0.5f,
                0.0f};  // origin: the nozzle, v up (so the flame is at v < 0)
  // The two frames differ in length and bend to opposite sides: the tip is shifted by 4 · wob,
  // 0.08 or -0.12.
  const float len = frame == 0 ? 0.82f : 0.68f, wob = frame == 0 ? 0.02f : -0.03f;
  // Returns a distance function for one layer. Both lambdas capture by value, so the inner one
  // stays valid after the outer has returned.
  auto flame = [=](float scale) {
    return [=](float u, float v) {
      const float t = std::clamp(-v / (len * scale), 0.0f, 1.0f);  // 0 at the nozzle, 1 at the tip
      // Half width at t: widest at the nozzle, 0.2 · scale, and closing to almost nothing at the
      // tip.
      const float hw = 0.2f * scale * std::sqrt(std::max(0.0f, 1 - t)) * (1.0f - 0.25f * t) + 1e-3f;
      // The greatest of three limits: the curved sides, the nozzle at v = 0.02 and the tip at v =
      // -len · scale.
      return std::max(std::fabs(u - wob * t * t * 4) - hw, std::max(v - 0.02f, -v - len * scale));
    };
  };
  Style outer = pen.style(rgb(0xFF6A1A), 0.05f, 0);
  outer.shading = 0;
  outer.opacity = 0.9f;
  pen.glowAt(0, -0.12f, 0.26f, rgb(0xFFB347, 0.5f));
  pen.shape(-0.25f, -0.9f, 0.25f, 0.05f, flame(1.0f), outer);
  // Copies the outer layer's style, so only fill and opacity change. The layers go from largest to
  // smallest, as each later one covers the middle of the last; in frame 0 they are 0.82, 0.57 and
  // 0.31 long.
  Style mid = outer;
  mid.fill = rgb(0xFFC93C);
  mid.opacity = 1;
  pen.shape(-0.25f, -0.9f, 0.25f, 0.05f, flame(0.7f), mid);
  Style core = outer;
  core.fill = rgb(0xFFFBE6);
  core.opacity = 1;
  pen.shape(-0.25f, -0.9f, 0.25f, 0.05f, flame(0.38f), core);
  return img;
}

eng::Image healSparkle(int ppu) {
  ppu = std::max(ppu, 8);
  Image img(px(0.7f, ppu), px(0.7f, ppu));
  const Pen pen = centred(img, ppu);
  pen.glowAt(0, 0, 0.34f, rgb(0x7CF5B5, 0.6f));
  Style st = pen.style(rgb(0x2EBD85), 0.05f, 1.6f);
  st.outline = rgb(0xFFFFFF, 0.95f);
  st.outlineWidth = pen.px64(2.6f);
  st.gloss = 0.6f;
  pen.shape(
      -0.25f, -0.25f, 0.25f, 0.25f,
      [](float u, float v) {
        // The min joins two bars into one shape, so the outline runs round the plus and not across
        // its middle.
        return std::min(sdBox(u, v, 0, 0, 0.2f, 0.075f, 0.03f), sdBox(u, v, 0, 0, 0.075f, 0.2f, 0.03f));
      },
      st);
  sparkle(img, pen.X(0.22f), pen.Y(0.22f), 0.08f * static_cast<float>(ppu), rgb(0xFFFFFF));
  sparkle(img, pen.X(-0.24f), pen.Y(-0.2f), 0.06f * static_cast<float>(ppu), rgb(0xE0FFF0));
  return img;
}

eng::Image boostBurst(int ppu) {
  ppu = std::max(ppu, 8);
  Image img(px(1.6f, ppu), px(1.6f, ppu));
  const Pen pen = centred(img, ppu);
  // The constant seed gives the same streaks on each call, and no draw depends on ppu, so other
  // sizes show the same burst.
  Rng rng(99);
  for (int i = 0; i < 14; ++i) {
    // Jitter is at most a quarter of the spacing, so neighbours stay at least half a spacing
    // apart.
    const float a = 2 * kPi * (static_cast<float>(i) + rng.range(-0.25f, 0.25f)) / 14.0f;
    // The ranges do not meet, so r1 is always beyond r0 and a streak is 0.14 to 0.38 long.
    const float r0 = rng.range(0.38f, 0.48f), r1 = rng.range(0.62f, 0.76f);
    const float ca = std::cos(a), sa = std::sin(a);
    for (int k = 0; k < 6; ++k) {  // a streak thinning and fading outwards
      const float t0 = static_cast<float>(k) / 6, t1 = static_cast<float>(k + 1) / 6;
      const float ra = r0 + (r1 - r0) * t0, rb = r0 + (r1 - r0) * t1;
      // Colour and width are taken at the inner end of each piece; the last one, t0 = 5/6, still
      // has alpha of about 0.16.
      const Color c = mix(rgb(0xFFF3B0, 0.95f), rgb(0xFF9A3C, 0.0f), t0);
      pen.line(ca * ra, sa * ra, ca * rb, sa * rb, 0.035f * (1 - 0.7f * t0), c);
    }
  }
  // A faint ring of the shock wave.
  for (int i = 0; i < 48; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / 48, a1 = 2 * kPi * static_cast<float>(i + 1) / 48;
    pen.line(std::cos(a0) * 0.34f, std::sin(a0) * 0.34f, std::cos(a1) * 0.34f, std::sin(a1) * 0.34f, 0.02f,
             rgb(0xFFFFFF, 0.5f));
  }
  return img;
}

eng::Image softParticle(int sizePx) {
  // With at least 2 pixels c is 1 or more, so the division below cannot be by zero.
  sizePx = std::max(sizePx, 2);
  Image img(sizePx, sizePx);
  const float c = static_cast<float>(sizePx) * 0.5f;
  for (int y = 0; y < sizePx; ++y)
    for (int x = 0; x < sizePx; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
      // Clamped because the corners lie further than c from the centre and would go negative.
      const float t = eng::clamp01(1.0f - std::sqrt(dx * dx + dy * dy) / c);
      img.at(x, y) = Image::pack({1, 1, 1, t * t * (3 - 2 * t)});
    }
  return img;
}

eng::Image whitePixel() {
  Image img(1, 1);
  // All channels are full, so the order of the bytes does not matter here.
  img.at(0, 0) = 0xFFFFFFFFu;
  return img;
}

}  // namespace game::art
