/*
 * Paints the small scenery pictures that stand in each zone, such as trees, cacti and lamp posts,
 * and reports their size and foot width. A table maps zone and variant to a recipe holding a size
 * in world units, a measured foot width and a paint function. sceneryFor allocates the image, sets
 * a Pen with its origin at the ground line and hands it to that function, which layers
 * signed-distance shapes and strokes from back to front. sceneryShapeFor gives the same dimensions
 * and, at the table's own resolution, answers without painting. Zone and variant both wrap, so
 * out-of-range values still pick a recipe.
 */
#include "game/art/scenery_art.h"

#include <array>
#include <functional>
#include <vector>

#include "game/art/paint.h"

namespace game::art {

using namespace paint;

namespace {

// Every item stands on v = 0, kFoot units above the bottom of its image.
constexpr float kFoot = 0.06f;

float fract(float x) { return x - std::floor(x); }

// The ground cut: nothing below the image's bottom row.
float cut(float d, float v) { return std::max(d, -(v + kFoot)); }

// A circle in world units, used both as a canopy blob and as a fruit, spot or berry position.
struct Circ {
  float u, v, r;
};

// Folds the circles into one soft shape with smin. Needs n of at least 1, because c[0] is read
// before the loop, and k above 0, because smin divides by it. Where two circles are equally far
// away the result drops by k / 4: two distances of 0.1 with k = 0.12 give 0.07, which fills the
// crease between them.
float unionOf(const Circ* c, int n, float u, float v, float k) {
  float d = sdCircle(u, v, c[0].u, c[0].v, c[0].r);
  for (int i = 1; i < n; ++i) d = smin(d, sdCircle(u, v, c[i].u, c[i].v, c[i].r), k);
  return d;
}

// A leafy round tree: trunk, a canopy of soft blobs, lighter clumps, optional fruit.
void tree(const Pen& pen, Color leaf, Color trunk, Color fruit, bool fruits) {
  // The outline starts at v = -0.2, well below the ground, so cut slices it into a flat foot
  // instead of showing its rounded lower corners. The segment adds one short side branch.
  auto trunkSdf = [](float u, float v) {
    const eng::Vec2 t[] = {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0.11f, 1.45f}, {-0.11f, 1.45f}};
    return cut(std::min(sdPolygon(u, v, t, 4) - 0.02f, sdSegment(u, v, 0.03f, 1.0f, 0.32f, 1.32f) - 0.05f),
               v);
  };
  // The trunk goes first because the canopy has to cover its top end. The bark test darkens a band
  // 0.24 / 18 wide, about 0.013 units, once every 1 / 18 unit: u = 0.03 gives fract 0.54, only
  // 0.04 from the middle, so it is dark.
  pen.shape(-0.3f, -kFoot, 0.4f, 1.5f, trunkSdf, pen.style(trunk, 0.08f), [&](float u, float) {
    return std::fabs(fract(u * 18.0f) - 0.5f) < 0.12f ? darken(trunk, 0.2f) : trunk;  // bark
  });
  // Static storage lets the captureless lambda below use the array. The count 6 passed to unionOf
  // has to follow any change here.
  static constexpr Circ canopy[] = {{0, 1.78f, 0.6f},      {-0.5f, 1.5f, 0.42f}, {0.5f, 1.55f, 0.42f},
                                    {-0.3f, 2.18f, 0.42f}, {0.3f, 2.2f, 0.4f},   {0.02f, 2.3f, 0.38f}};
  Style st = pen.style(leaf, 0.22f);
  st.shading = 0.75f;
  pen.shape(
      -1, 0.9f, 1, 2.75f, [](float u, float v) { return unionOf(canopy, 6, u, v, 0.12f); }, st);
  // An outline width of 0 and the reduced opacity let these clumps melt into the canopy already
  // painted beneath them.
  Style clump = pen.style(lighten(leaf, 0.25f), 0.1f, 0);
  clump.shading = 0.4f;
  clump.opacity = 0.7f;
  for (const Circ& c : {Circ{-0.28f, 2.12f, 0.2f}, Circ{0.25f, 2.05f, 0.17f}, Circ{-0.55f, 1.6f, 0.15f},
                        Circ{0.05f, 1.7f, 0.16f}})
    pen.circle(c.u, c.v, c.r, clump);
  // Fruits come last so that no leaf clump covers them.
  if (fruits) {
    Style fs = pen.style(fruit, 0.05f, 1.2f);
    fs.gloss = 0.7f;
    for (const Circ& c : {Circ{-0.45f, 1.35f, 0.07f}, Circ{0.38f, 1.45f, 0.07f}, Circ{0.1f, 1.95f, 0.07f},
                          Circ{-0.15f, 1.55f, 0.065f}})
      pen.circle(c.u, c.v, c.r, fs);
  }
}

// Layers the leaf body, two pale clumps without outline, then the glossy berries, each over the
// one before.
void bush(const Pen& pen, Color leaf, Color berry) {
  static constexpr Circ blobs[] = {{-0.36f, 0.28f, 0.32f}, {0.04f, 0.42f, 0.4f}, {0.4f, 0.28f, 0.3f}};
  Style st = pen.style(leaf, 0.18f);
  st.shading = 0.75f;
  pen.shape(
      -0.7f, -kFoot, 0.7f, 0.85f,
      [](float u, float v) {
        // The low box, spanning v = -0.08 to 0.12, bridges the gaps between the round blobs near
        // the ground. Without it the bush would touch the ground in separate bumps, which would
        // also change the measured foot width.
        return cut(smin(unionOf(blobs, 3, u, v, 0.1f), sdBox(u, v, 0, 0.02f, 0.5f, 0.1f, 0.05f), 0.08f), v);
      },
      st);
  Style clump = pen.style(lighten(leaf, 0.25f), 0.08f, 0);
  clump.opacity = 0.6f;
  pen.circle(-0.08f, 0.55f, 0.16f, clump);
  pen.circle(-0.4f, 0.38f, 0.12f, clump);
  Style fs = pen.style(berry, 0.04f, 1.1f);
  fs.gloss = 0.8f;
  for (const Circ& c : {Circ{-0.3f, 0.2f, 0.05f}, Circ{0.2f, 0.48f, 0.05f}, Circ{0.45f, 0.22f, 0.045f},
                        Circ{-0.05f, 0.3f, 0.045f}})
    pen.circle(c.u, c.v, c.r, fs);
}

// Paints three flowers one after another, each from back to front: stem, leaf, petals, centre. A
// later flower therefore overlaps an earlier one.
void flowers(const Pen& pen) {
  struct F {
    float u, h;
    std::uint32_t petal;
  };
  const Color stem = rgb(0x4E9E34);
  for (const F& f : {F{-0.25f, 0.5f, 0xFF8FB8}, F{0.05f, 0.68f, 0xFFFFFF}, F{0.3f, 0.42f, 0xFFD23F}}) {
    // Strokes are flat and have no outline of their own, so a wider dark stroke goes under the
    // green one. The root sits at 0.6 of the bloom's u, which makes the stems fan out from a
    // common tuft.
    pen.line(f.u * 0.6f, -kFoot, f.u, f.h, 0.025f, darken(stem, 0.3f));
    pen.line(f.u * 0.6f, -kFoot, f.u, f.h, 0.016f, stem);
    Style ls = pen.style(stem, 0.04f, 1.1f);
    // Places the leaf's base close to the leaning stem and points the leaf away from the middle:
    // the flower at u = -0.25 gets dir = -1, the other two get +1.
    const float lu = f.u * 0.8f, lv = f.h * 0.35f, dir = f.u < 0 ? -1.0f : 1.0f;
    pen.shape(
        lu - 0.2f, lv - 0.15f, lu + 0.2f, lv + 0.15f,
        [=](float u, float v) { return sdLeaf(u, v, lu, lv, lu + dir * 0.16f, lv + 0.08f, 0.4f); }, ls);
    Style ps = pen.style(rgb(f.petal), 0.04f, 1.2f);
    // Five overlapping circles, 72 degrees apart. Each centre is 0.075 out with radius 0.062, so
    // the petals reach 0.137, inside the 0.16 box, and leave a small hole about 0.013 in radius in
    // the middle.
    pen.shape(
        f.u - 0.16f, f.h - 0.16f, f.u + 0.16f, f.h + 0.16f,
        [=](float u, float v) {
          float d = 1e9f;
          for (int k = 0; k < 5; ++k) {
            const float a = static_cast<float>(k) * 2 * kPi / 5 + 0.3f;
            d = std::min(d, sdCircle(u, v, f.u + std::cos(a) * 0.075f, f.h + std::sin(a) * 0.075f, 0.062f));
          }
          return d;
        },
        ps);
    // This disc of radius 0.045 covers the hole between the petals, so it has to be painted after
    // them.
    Style cs = pen.style(rgb(0xFFB300), 0.03f, 1.0f);
    cs.gloss = 0.5f;
    pen.circle(f.u, f.h, 0.045f, cs);
  }
}

void saguaro(const Pen& pen) {
  const Color green = rgb(0x5FAE5B);
  // A capsule trunk with two elbow-shaped arms. Within an arm the two segments share an end point,
  // so a plain min joins them; smin is used only where an arm meets the trunk, to round that
  // joint. The lambda is kept by name because the spines test against it as well.
  auto sdf = [](float u, float v) {
    float d = sdSegment(u, v, 0, -0.2f, 0, 1.72f) - 0.2f;
    d = smin(d,
             std::min(sdSegment(u, v, -0.15f, 0.85f, -0.45f, 0.85f),
                      sdSegment(u, v, -0.45f, 0.85f, -0.45f, 1.3f)) -
                 0.12f,
             0.06f);
    d = smin(d,
             std::min(sdSegment(u, v, 0.15f, 1.1f, 0.42f, 1.1f), sdSegment(u, v, 0.42f, 1.1f, 0.42f, 1.55f)) -
                 0.11f,
             0.06f);
    return cut(d, v);
  };
  Style st = pen.style(green, 0.16f);
  st.shading = 0.7f;
  // The added 0.5 puts a dark rib exactly on the centre line, since u = 0 gives fract 0.5. The
  // others follow every 1 / 11 unit.
  pen.shape(-0.6f, -kFoot, 0.6f, 1.95f, sdf, st, [&](float u, float) {
    return std::fabs(fract(u * 11.0f + 0.5f) - 0.5f) < 0.1f ? darken(green, 0.3f) : green;  // ribs
  });
  // The fixed seed gives the same spines on every call. Both coordinates are drawn before the
  // shape test, so a rejected position still uses up two random numbers and later positions don't
  // depend on the outcome.
  Rng rng(77);
  for (int i = 0; i < 26; ++i) {  // spines
    const float u = rng.range(-0.5f, 0.5f), v = rng.range(0.05f, 1.85f);
    // Up to 26 spines appear, as positions outside the cactus are dropped. The margin of 0.03
    // exceeds the dot radius of 0.012, which keeps dots from hanging over the rim.
    if (sdf(u, v) < -0.03f) pen.dot(u, v, 0.012f, rgb(0xF6F1D0));
  }
  Style fl = pen.style(rgb(0xFF6FA0), 0.04f, 1.2f);
  pen.circle(0.02f, 1.9f, 0.07f, fl);
}

// Paints the ribbed body first, then three blossoms across its top.
void barrelCactus(const Pen& pen) {
  const Color green = rgb(0x4FA36A);
  Style st = pen.style(green, 0.2f);
  st.shading = 0.75f;
  pen.shape(
      -0.4f, -kFoot, 0.4f, 0.72f,
      [](float u, float v) { return cut(sdEllipse(u, v, 0, 0.3f, 0.32f, 0.36f), v); }, st,
      [&](float u, float v) {
        // Half width of the barrel at this height, from the ellipse equation: 0.32 at v = 0.3,
        // shrinking towards the top. The floor of 0.01 prevents the root of a negative number and
        // keeps hw at 0.032 or more, so the division below stays valid.
        const float hw = 0.32f * std::sqrt(std::max(0.01f, 1 - (v - 0.3f) * (v - 0.3f) / (0.36f * 0.36f)));
        // Turns the position across the barrel into an angle around it, so ribs crowd together
        // towards the sides as on a round body. At v = 0.3 they fall at u of about 0.10 and 0.26
        // on either side. The clamp matters because antialiased rim pixels lie slightly outside
        // the ellipse, where asin would give NaN.
        const float a = std::asin(std::clamp(u / hw, -1.0f, 1.0f));
        return std::fabs(fract(a * 1.6f) - 0.5f) < 0.1f ? darken(green, 0.3f) : green;
      });
  for (float u : {-0.12f, 0.02f, 0.15f}) {
    // The exact float comparison holds because u is a copy of the same literal in the list. If the
    // middle value is edited, both tests here have to change with it.
    Style fl = pen.style(u == 0.02f ? rgb(0xFFD23F) : rgb(0xFF6FA0), 0.03f, 1.1f);
    pen.circle(u, 0.64f + (u == 0.02f ? 0.03f : 0.0f), 0.055f, fl);
  }
}

void sandstone(const Pen& pen) {
  const Color sand = rgb(0xE09A5C);
  const eng::Vec2 pts[] = {{-0.7f, -0.2f}, {0.7f, -0.2f},   {0.6f, 0.45f},
                           {0.36f, 0.78f}, {-0.28f, 0.82f}, {-0.6f, 0.52f}};
  Style st = pen.style(sand, 0.14f);
  pen.shape(
      -0.75f, -kFoot, 0.75f, 0.9f, [&](float u, float v) { return cut(sdPolygon(u, v, pts, 6) - 0.04f, v); },
      st,
      [&](float u, float v) {
        // Layers repeat every 0.2 units of height and the sine bends them by up to 0.05. The
        // lowest quarter of a layer is dark and the top 15 percent light: at u = 0, v = 0.22 gives
        // 0.1 and is dark, v = 0.3 gives 0.5 and is plain sand.
        const float band = fract((v + 0.05f * std::sin(u * 7.0f)) / 0.2f);
        return band < 0.25f ? darken(sand, 0.2f) : (band > 0.85f ? lighten(sand, 0.12f) : sand);
      });
}

// A conifer of three tiers; `snow` caps each tier.
void pine(const Pen& pen, Color leaf, bool snow) {
  // The trunk's top at v = 0.45 disappears behind the lowest tier, which begins near 0.29. Only
  // the trunk reaches the ground, so it alone decides how wide the foot is.
  pen.shape(
      -0.15f, -kFoot, 0.15f, 0.5f,
      [](float u, float v) { return cut(sdBox(u, v, 0, 0.15f, 0.1f, 0.3f, 0.02f), v); },
      pen.style(rgb(0x7A4E33), 0.05f));
  struct Tier {
    float base, height, hw;
  };
  // Listed from bottom to top, which is also the painting order. Each tier starts below the tip of
  // the one before, 0.9 against 1.32 for the second, so the upper tier overlaps it and no gap
  // shows.
  const Tier tiers[] = {{0.32f, 1.0f, 0.74f}, {0.9f, 0.95f, 0.6f}, {1.45f, 1.05f, 0.46f}};
  for (size_t i = 0; i < 3; ++i) {
    const Tier t = tiers[i];
    const eng::Vec2 tri[] = {{-t.hw, t.base}, {t.hw, t.base}, {0, t.base + t.height}};
    // The triangle is captured by value, and subtracting 0.035 grows it and rounds its three
    // corners.
    auto sdf = [tri](float u, float v) { return sdPolygon(u, v, tri, 3) - 0.035f; };
    Style st = pen.style(leaf, 0.14f);
    st.shading = 0.7f;
    pen.shape(-t.hw - 0.05f, t.base - 0.05f, t.hw + 0.05f, t.base + t.height + 0.05f, sdf, st,
              [&](float u, float v) {
                // Snow lies on the upper part of the tier with a wavy lower edge.
                const float edge = t.base + t.height * 0.5f +
                                   0.06f * std::sin(u * 22.0f + static_cast<float>(i)) - 0.12f * std::fabs(u);
                // At u = 0 the lowest tier turns white above 0.32 + 0.5 = 0.82. The edge sinks
                // towards the sides, and adding i to the sine's phase gives each tier a different
                // wave.
                return (snow && v > edge) ? rgb(0xF7FBFF) : leaf;
              });
  }
}

void snowman(const Pen& pen) {
  Style st = pen.style(rgb(0xF7FBFF), 0.2f);
  st.shading = 0.8f;
  // An outline with alpha above 0 replaces the one derived from the fill, which would be much
  // darker around white snow. The three balls share this style.
  st.outline = rgb(0x8EA4C0, 0.9f);
  pen.shape(
      -0.4f, -kFoot, 0.4f, 0.72f, [](float u, float v) { return cut(sdCircle(u, v, 0, 0.29f, 0.36f), v); },
      st);
  // The balls overlap from bottom to top. The arms are drawn between the middle ball and the head,
  // over the body they start in.
  pen.circle(0, 0.84f, 0.27f, st);
  const Color twig = rgb(0x6D4C41);
  for (float s : {-1.0f, 1.0f}) {
    pen.line(s * 0.22f, 0.9f, s * 0.52f, 1.12f, 0.022f, twig);
    pen.line(s * 0.43f, 1.05f, s * 0.46f, 1.2f, 0.016f, twig);
  }
  pen.circle(0, 1.24f, 0.2f, st);
  // The band covers the seam where the middle ball, up to 1.11, meets the head, from 1.04. The
  // hanging end is a second shape painted on top and stays clear of the buttons at u = 0.
  Style scarf = pen.style(rgb(0xE53950), 0.04f, 1.3f);
  pen.shape(
      -0.25f, 0.95f, 0.25f, 1.12f,
      [](float u, float v) { return sdBox(u, v, 0, 1.06f, 0.2f, 0.045f, 0.03f); }, scarf);
  pen.shape(
      0.02f, 0.75f, 0.22f, 1.08f,
      [](float u, float v) { return sdBox(u, v, 0.12f, 0.93f, 0.05f, 0.12f, 0.03f); }, scarf);
  const Color coal = rgb(0x2A2730);
  pen.dot(-0.07f, 1.29f, 0.025f, coal);
  pen.dot(0.07f, 1.29f, 0.025f, coal);
  for (float v : {0.9f, 0.76f, 0.62f}) pen.dot(0, v, 0.028f, coal);
  const eng::Vec2 nose[] = {{0.0f, 1.25f}, {0.0f, 1.19f}, {0.2f, 1.2f}};
  // The carrot starts at the middle of the face and points right. It comes after the eyes and
  // scarf, with 0.008 added all round to blunt its tip.
  pen.shape(
      -0.02f, 1.15f, 0.22f, 1.28f, [&](float u, float v) { return sdPolygon(u, v, nose, 3) - 0.008f; },
      pen.style(rgb(0xFF8A1E), 0.02f, 1.0f));
}

void snowyBush(const Pen& pen) {
  static constexpr Circ blobs[] = {{-0.34f, 0.26f, 0.3f}, {0.04f, 0.38f, 0.36f}, {0.38f, 0.24f, 0.28f}};
  // Shared by the green body and the snow, so the snow follows any change in the bush's form.
  auto bushSdf = [](float u, float v) {
    return cut(smin(unionOf(blobs, 3, u, v, 0.1f), sdBox(u, v, 0, 0.02f, 0.5f, 0.1f, 0.05f), 0.08f), v);
  };
  pen.shape(-0.7f, -kFoot, 0.7f, 0.8f, bushSdf, pen.style(rgb(0x2E7D5B), 0.16f));
  Style snow = pen.style(rgb(0xF7FBFF), 0.1f, 1.2f);
  snow.outline = rgb(0x9CB4CF, 0.9f);
  pen.shape(
      -0.7f, 0.1f, 0.7f, 0.8f,
      [&](float u, float v) {
        // Height above a wavy snow line around v = 0.3. The wave's slope peaks at 0.05 * 20 = 1,
        // which makes this distance grow by at most about 1.41 per unit. That is just within what
        // drawShapeLit's row skipping allows, so a taller or tighter wave could lose pixels.
        const float cap = v - (0.3f + 0.05f * std::sin(u * 20.0f));
        // The larger of two distances is an intersection: inside the bush and above the snow line.
        // At u = 0, v = 0.2 the cap is -0.1, so the result is at least 0.1 and no snow is painted
        // there. The 0.005 keeps the snow just within the green rim.
        return std::max(bushSdf(u, v) + 0.005f, -cap);
      },
      snow);
}

void boulder(const Pen& pen) {
  const Color grey = rgb(0xA0A4AB);
  const eng::Vec2 pts[] = {{-0.66f, -0.2f}, {0.64f, -0.2f}, {0.6f, 0.35f},
                           {0.34f, 0.72f},  {-0.14f, 0.8f}, {-0.54f, 0.56f}};
  // One distance for both rock and moss. It captures pts by reference, which is fine as the
  // painting finishes before this function returns.
  auto sdf = [&](float u, float v) { return cut(sdPolygon(u, v, pts, 6) - 0.06f, v); };
  pen.shape(-0.75f, -kFoot, 0.75f, 0.9f, sdf, pen.style(grey, 0.2f));
  // Two strokes sharing the point (0.2, 0.42) read as one bent crack that gets thinner downwards.
  pen.line(0.1f, 0.62f, 0.2f, 0.42f, 0.018f, darken(grey, 0.45f));
  pen.line(0.2f, 0.42f, 0.14f, 0.25f, 0.014f, darken(grey, 0.45f));
  Style moss = pen.style(rgb(0x78B84A), 0.05f, 0);
  moss.opacity = 0.9f;
  pen.shape(
      -0.7f, 0.4f, 0.3f, 0.9f,
      [&](float u, float v) {
        // Moss lies where the rock, drawn in by 0.03, and the area above a wavy line near v = 0.62
        // overlap. The inset leaves a strip of the stone's edge visible around it.
        return std::max(sdf(u, v) + 0.03f, -(v - 0.62f - 0.06f * std::sin(u * 18.0f)));
      },
      moss);
}

void cairn(const Pen& pen) {
  struct S {
    float u, v, rx, ry;
    std::uint32_t c;
  };
  // Ordered from the ground up so each stone overlaps the one below. Neighbours barely touch: the
  // first ends at 0.31 and the second begins at 0.30, so changing one stone's v or ry means moving
  // those above it as well.
  for (const S& s : {S{0, 0.12f, 0.38f, 0.19f, 0x8E9299}, S{0.03f, 0.45f, 0.3f, 0.15f, 0xA7ABB2},
                     S{-0.02f, 0.71f, 0.23f, 0.12f, 0x979BA3}, S{0.02f, 0.92f, 0.15f, 0.09f, 0xB3B7BD}}) {
    pen.shape(
        s.u - s.rx, s.v - s.ry, s.u + s.rx, s.v + s.ry,
        [=](float u, float v) { return cut(sdEllipse(u, v, s.u, s.v, s.rx, s.ry), v); },
        pen.style(rgb(s.c), 0.1f));
  }
}

void spire(const Pen& pen) {
  const Color rock = rgb(0x8C8F96);
  const eng::Vec2 pts[] = {{-0.44f, -0.2f}, {0.44f, -0.2f},  {0.33f, 0.8f}, {0.22f, 1.5f},
                           {0.06f, 1.82f},  {-0.18f, 1.68f}, {-0.3f, 0.9f}};
  pen.shape(
      -0.5f, -kFoot, 0.5f, 1.9f, [&](float u, float v) { return cut(sdPolygon(u, v, pts, 7) - 0.04f, v); },
      pen.style(rock, 0.18f),
      [&](float u, float v) {
        // Strata repeat every 0.32 units, and the 0.1 * u term tilts them slightly downwards to
        // the right. The dark line takes 12 percent of that, about 0.04 units.
        const float band = fract((v + 0.1f * u) / 0.32f);
        return band < 0.12f ? darken(rock, 0.3f) : rock;
      });
  Style grass = pen.style(rgb(0x6CC24A), 0.05f, 1.2f);
  pen.shape(
      -0.25f, 1.55f, 0.2f, 1.95f,
      [](float u, float v) {
        // Three blades rooted just below the summit, joined by a plain min so they stay pointed.
        // They are painted after the rock, which puts their roots in front of it.
        return std::min({sdLeaf(u, v, -0.02f, 1.68f, -0.2f, 1.9f, 0.3f),
                         sdLeaf(u, v, 0.0f, 1.7f, 0.05f, 1.95f, 0.3f),
                         sdLeaf(u, v, 0.02f, 1.7f, 0.18f, 1.88f, 0.3f)});
      },
      grass);
}

void pumpkin(const Pen& pen) {
  const Color orange = rgb(0xF08A24);
  // The stalk comes first: its lower end at v = 0.55 is hidden by the middle lobe, whose top is at
  // 0.6.
  pen.shape(
      0, 0.5f, 0.2f, 0.85f,
      [](float u, float v) { return sdSegment(u, v, 0.0f, 0.55f, 0.08f, 0.78f) - 0.045f; },
      pen.style(rgb(0x6B8E23), 0.03f));
  // The two side lobes are darker and painted before the bright middle one, which overlaps both
  // and so seems to bulge forward.
  for (float u : {-0.24f, 0.24f})
    pen.shape(
        u - 0.26f, -kFoot, u + 0.26f, 0.62f,
        [=](float a, float b) { return cut(sdEllipse(a, b, u, 0.25f, 0.25f, 0.3f), b); },
        pen.style(darken(orange, 0.15f), 0.14f));
  Style mid = pen.style(orange, 0.14f);
  mid.gloss = 0.3f;
  pen.shape(
      -0.3f, -kFoot, 0.3f, 0.66f,
      [](float u, float v) { return cut(sdEllipse(u, v, 0, 0.27f, 0.26f, 0.33f), v); }, mid);
  Style leaf = pen.style(rgb(0x5FA83A), 0.04f, 1.1f);
  pen.shape(
      0.02f, 0.5f, 0.4f, 0.75f,
      [](float u, float v) { return sdLeaf(u, v, 0.05f, 0.6f, 0.36f, 0.66f, 0.35f); }, leaf);
}

// Paints one mushroom at u0. Sizes and heights scale with s, but the ground line stays at -kFoot,
// so differently sized mushrooms can share a picture. Glow, stem and cap are layered in that
// order.
void mushroom(const Pen& pen, float u0, float scale, Color cap, Color stemC, bool spots, bool glowing) {
  const float s = scale;
  if (glowing) pen.glowAt(u0, 0.5f * s, 0.42f * s, withAlpha(lighten(cap, 0.3f), 0.45f));
  pen.shape(
      u0 - 0.13f * s, -kFoot, u0 + 0.13f * s, 0.5f * s,
      [=](float u, float v) { return cut(sdBox(u, v, u0, 0.2f * s, 0.09f * s, 0.27f * s, 0.05f * s), v); },
      pen.style(stemC, 0.06f * s));
  Style cs = pen.style(cap, 0.14f * s);
  cs.gloss = glowing ? 0.8f : 0.4f;
  pen.shape(
      u0 - 0.42f * s, 0.35f * s, u0 + 0.42f * s, 0.8f * s,
      [=](float u, float v) {
        // Keeps only the part of the ellipse above 0.42 * s, which gives the cap a flat underside.
        // That edge sits below the stem's top at 0.47 * s, so the cap hides the join.
        return std::max(sdEllipse(u, v, u0, 0.44f * s, 0.38f * s, 0.32f * s), -(v - 0.42f * s));
      },
      cs,
      [=](float u, float v) {
        // The spots are given for scale 1 around u = 0, then scaled and shifted together with the
        // cap. Being part of the fill colour, they are shaded with it and cannot spill past its
        // edge.
        if (!spots) return cap;
        float d = 1e9f;
        for (const Circ& c : {Circ{-0.16f, 0.6f, 0.06f}, Circ{0.08f, 0.68f, 0.07f}, Circ{0.22f, 0.52f, 0.05f},
                              Circ{-0.05f, 0.5f, 0.04f}})
          d = std::min(d, sdCircle(u, v, u0 + c.u * s, c.v * s, c.r * s));
        return d < 0 ? rgb(0xFFF8EE) : cap;
      });
}

void lampPost(const Pen& pen) {
  const Color iron = rgb(0x3A3F55);
  // The wide halo has to come before the ironwork, so that the post stands dark in front of it.
  pen.glowAt(0, 2.2f, 0.48f, rgb(0xFFE27A, 0.55f));
  pen.shape(
      -0.18f, -kFoot, 0.18f, 2.15f,
      [](float u, float v) {
        // Pole, base and collar are joined as one distance, so a single outline runs round all
        // three. The base reaches down to 0.08 - 0.14 = -0.06, exactly the bottom of the image.
        return cut(std::min({sdBox(u, v, 0, 1.05f, 0.045f, 1.05f), sdBox(u, v, 0, 0.08f, 0.13f, 0.14f, 0.03f),
                             sdBox(u, v, 0, 2.07f, 0.12f, 0.03f, 0.01f)}),
                   v);
      },
      pen.style(iron, 0.04f));
  // Weak shading and no outline make the lamp look lit from within.
  Style bulb = pen.style(rgb(0xFFF3B0), 0.08f, 0);
  bulb.shading = 0.2f;
  pen.shape(
      -0.12f, 2.08f, 0.12f, 2.4f, [](float u, float v) { return sdBox(u, v, 0, 2.23f, 0.08f, 0.13f, 0.02f); },
      bulb);
  // This second glow washes over the bulb. The roof and the side bars follow it so they stay dark.
  pen.glowAt(0, 2.23f, 0.2f, rgb(0xFFFFFF, 0.7f));
  const eng::Vec2 roof[] = {{-0.17f, 2.36f}, {0.17f, 2.36f}, {0.0f, 2.5f}};
  pen.shape(
      -0.2f, 2.3f, 0.2f, 2.52f, [&](float u, float v) { return sdPolygon(u, v, roof, 3) - 0.01f; },
      pen.style(iron, 0.04f));
  for (float s : {-1.0f, 1.0f}) pen.line(s * 0.09f, 2.1f, s * 0.09f, 2.36f, 0.014f, iron);
}

// Bare branches as tapered strokes with one shared outline.
void deadTree(const Pen& pen) {
  // One branch as a capsule: both ends and its radius in world units. Collecting them first makes
  // it possible to paint all of them once per layer.
  struct Seg {
    float u0, v0, u1, v1, r;
  };
  std::vector<Seg> segs;
  Rng rng(4242);
  // A std::function because the lambda calls itself by name. Each call adds one segment and, until
  // depth reaches 0, two children turned to either side, shorter and 0.62 times as thick. Depth 3
  // yields 1 + 2 + 4 + 8 = 15 segments, and a radius of 0.075 ends near 0.018.
  std::function<void(float, float, float, float, float, int)> branch = [&](float u, float v, float a,
                                                                           float len, float r, int depth) {
    const float u1 = u + std::cos(a) * len, v1 = v + std::sin(a) * len;
    segs.push_back({u, v, u1, v1, r});
    if (depth == 0) return;
    branch(u1, v1, a + rng.range(0.35f, 0.6f), len * rng.range(0.6f, 0.75f), r * 0.62f, depth - 1);
    branch(u1, v1, a - rng.range(0.35f, 0.6f), len * rng.range(0.6f, 0.75f), r * 0.62f, depth - 1);
  };
  // The trunk starts below the ground line, and the loops below lift its start to -kFoot. Both
  // main limbs grow from its top at v = 0.9.
  segs.push_back({0, -0.1f, 0, 0.9f, 0.1f});
  branch(0, 0.9f, kPi / 2 + 0.35f, 0.6f, 0.075f, 3);
  branch(0, 0.9f, kPi / 2 - 0.4f, 0.55f, 0.07f, 3);
  segs.push_back({0, 0.55f, 0.38f, 0.85f, 0.04f});
  // One union of ~30 capsules is slow to evaluate per pixel: paint every branch as strokes
  // instead, all outlines first, then all fills, then a lit edge on the upper left.
  const Color bark = rgb(0x5C4A4A), outline = outlineOf(bark);
  // px64 returns pixels while pen.line expects units, hence the division. At 64 pixels per unit
  // this is 1.5 / 64, about 0.023; at 16 the 0.8 pixel minimum applies and gives 0.05, so thin
  // outlines remain visible.
  const float ow = pen.px64(1.5f) / pen.p;
  // Finishing every outline before any fill lets the fills cover the outlines inside the forks.
  // Painting branch by branch would draw dark rings across each joint.
  for (const Seg& s : segs) pen.line(s.u0, std::max(s.v0, -kFoot), s.u1, s.v1, s.r + ow, outline);
  for (const Seg& s : segs) pen.line(s.u0, std::max(s.v0, -kFoot), s.u1, s.v1, s.r, bark);
  // Shifts the highlight by 0.35 of the radius to the left and half that upwards. Together with
  // its own radius of 0.35 r it reaches about 0.74 r from the axis, so it never leaves the branch.
  const float lo = 0.35f;
  for (const Seg& s : segs)
    pen.line(s.u0 - s.r * lo, std::max(s.v0, -kFoot) + s.r * lo * 0.5f, s.u1 - s.r * lo,
             s.v1 + s.r * lo * 0.5f, s.r * 0.35f, withAlpha(lighten(bark, 0.25f), 0.8f));
}

void lavaRock(const Pen& pen) {
  const eng::Vec2 pts[] = {{-0.6f, -0.2f}, {0.6f, -0.2f},  {0.52f, 0.32f},
                           {0.22f, 0.62f}, {-0.2f, 0.66f}, {-0.5f, 0.4f}};
  auto sdf = [&](float u, float v) { return cut(sdPolygon(u, v, pts, 6) - 0.05f, v); };
  pen.shape(-0.66f, -kFoot, 0.66f, 0.75f, sdf, pen.style(rgb(0x3E3540), 0.15f));
  const Color hot = rgb(0xFF7A1A), core = rgb(0xFFE27A);
  // Each row is u0, v0, u1, v1. Rows share end points, (-0.12, 0.3) and (0.15, 0.2), which turns
  // separate strokes into one branching crack.
  const float lines[][4] = {{-0.3f, 0.5f, -0.12f, 0.3f},
                            {-0.12f, 0.3f, -0.2f, 0.05f},
                            {-0.12f, 0.3f, 0.15f, 0.2f},
                            {0.15f, 0.2f, 0.35f, 0.35f},
                            {0.15f, 0.2f, 0.2f, -0.05f}};
  // The wide translucent orange is completed for all cracks before the thin bright cores, so no
  // orange lies over a core at a fork.
  for (const auto& l : lines) pen.line(l[0], l[1], l[2], l[3], 0.035f, withAlpha(hot, 0.6f));
  for (const auto& l : lines) pen.line(l[0], l[1], l[2], l[3], 0.012f, core);
}

// Pointed hexagonal crystals; `glass` makes them light and shiny.
void crystals(const Pen& pen, Color c, bool glass, Color glowC) {
  struct K {
    float u, w, h, tilt;
  };
  pen.glowAt(0, 0.05f, 0.5f, withAlpha(glowC, 0.45f));
  // The two leaning crystals come first and the tall upright one last, in front of them.
  for (const K& k :
       {K{-0.25f, 0.13f, 0.65f, 0.35f}, K{0.27f, 0.12f, 0.55f, -0.4f}, K{0.0f, 0.17f, 1.0f, 0.0f}}) {
    const float ca = std::cos(k.tilt), sa = std::sin(k.tilt);
    // Turns a crystal's own coordinates, across and along, into picture coordinates by rotating
    // about its foot at (k.u, 0). A positive tilt leans left, so the left crystal with 0.35 and
    // the right one with -0.4 spread apart.
    auto rot = [&](float lu, float lv) { return eng::Vec2{k.u + lu * ca - lv * sa, lu * sa + lv * ca}; };
    // The tip rises 1.4 times the half width above the shoulders, to 1.238 for the middle crystal.
    // A larger h or w needs a taller paint box and a taller recipe.
    const eng::Vec2 pts[] = {rot(-k.w, -0.2f), rot(k.w, -0.2f), rot(k.w, k.h), rot(0, k.h + k.w * 1.4f),
                             rot(-k.w, k.h)};
    Style st = pen.style(c, 0.04f);
    st.gloss = glass ? 0.9f : 0.6f;
    // Lower than the default of 24, which spreads the highlight over more of the surface.
    st.glossPower = 10;
    if (glass) st.opacity = 0.93f;
    pen.shape(
        -0.6f, -kFoot, 0.6f, 1.3f, [&](float u, float v) { return cut(sdPolygon(u, v, pts, 5) - 0.01f, v); },
        st,
        [&](float u, float v) {
          // Undoes the rotation in rot, giving the position across the crystal however it leans.
          // The facets therefore run parallel to its sides: for w = 0.17, light left of -0.034 and
          // dark right of about 0.077.
          const float lu = (u - k.u) * ca + v * sa;  // across the crystal
          return lu < -k.w * 0.2f ? lighten(c, 0.3f) : (lu > k.w * 0.45f ? darken(c, 0.25f) : c);
        });
  }
}

void candyCane(const Pen& pen) {
  const float r = 0.085f, cu = -0.2f, cv = 1.25f, R = 0.2f;  // the stem stands at u = 0
  // A vertical stem and a half ring of radius R joined to it at (0, cv), where both have distance
  // 0 before the thickness r is taken off.
  auto sdf = [=](float u, float v) {
    const float stem = sdSegment(u, v, cu + R, -0.2f, cu + R, cv);
    float hook;
    // Above cv the nearest point lies on the ring. Below it the ring has ended, so the distance
    // goes to the closer of its two ends, which gives the free end at u = -0.4 a round tip instead
    // of closing the circle.
    if (v >= cv)
      hook = std::fabs(std::hypot(u - cu, v - cv) - R);
    else
      hook = std::min(std::hypot(u - (cu - R), v - cv), std::hypot(u - (cu + R), v - cv));
    return cut(std::min(stem, hook) - r, v);
  };
  Style st = pen.style(rgb(0xFFFFFF), 0.07f);
  st.gloss = 0.7f;
  st.outline = rgb(0xB0303A, 0.9f);
  pen.shape(-0.5f, -kFoot, 0.5f, 1.6f, sdf, st, [](float u, float v) {
    // Adding 0.8 * u to the height slants the stripes. They repeat every 0.24 and the first 45
    // percent is red.
    return fract((u * 0.8f + v) / 0.24f) < 0.45f ? rgb(0xE53935) : rgb(0xFFFFFF);
  });
}

void lollipop(const Pen& pen) {
  Style stick = pen.style(rgb(0xFAF6EE), 0.03f, 1.2f);
  // The stick ends at v = 1.05, inside the candy that starts at 0.98, so the disc painted next
  // hides its end.
  pen.shape(
      -0.06f, -kFoot, 0.06f, 1.1f,
      [](float u, float v) { return cut(sdSegment(u, v, 0, -0.2f, 0, 1.05f) - 0.035f, v); }, stick);
  Style st = pen.style(rgb(0xFF5FA2), 0.14f);
  st.gloss = 0.8f;
  pen.shape(
      -0.42f, 0.95f, 0.42f, 1.78f, [](float u, float v) { return sdCircle(u, v, 0, 1.36f, 0.38f); }, st,
      [](float u, float v) {
        const float a = std::atan2(v - 1.36f, u), rr = std::hypot(u, v - 1.36f);
        // Adding the radius to the angle, measured in turns, winds the two colours into a spiral.
        // To the right of the centre, radius 0.1 gives 0.26 and pink, 0.25 gives 0.65 and pale.
        // Where atan2 jumps from pi to -pi the sum changes by exactly 1, which fract removes, so
        // no seam shows.
        return fract(a / (2 * kPi) + rr * 2.6f) < 0.5f ? rgb(0xFF5FA2) : rgb(0xFFF0F6);
      });
}

void gumdrops(const Pen& pen) {
  struct G {
    float u, s;
    std::uint32_t c;
  };
  // The smaller drop is listed first and ends up behind the larger one.
  for (const G& g : {G{0.18f, 0.75f, 0xFF8A3D}, G{-0.1f, 1.0f, 0x6CD36C}}) {
    Style st = pen.style(rgb(g.c), 0.12f * g.s);
    st.gloss = 0.6f;
    const float rx = 0.26f * g.s, ry = 0.36f * g.s;
    pen.shape(
        g.u - rx, -kFoot, g.u + rx, ry * 1.1f,
        [=](float u, float v) {
          // The horizontal radius changes with height, making a drop wider at the foot than an
          // ellipse: for s = 1 it is 0.285 at v = 0 and 0.235 at v = ry.
          return cut(sdEllipse(u, v, g.u, 0.02f, rx + 0.05f * (0.5f - v / ry) * g.s, ry), v);
        },
        st,
        [=](float u, float v) {
          // Scatters sugar grains over a grid of 1 / 60 unit cells; about 7 percent of them hash
          // above 0.93 and turn light. Adding 2 keeps u positive, as the cast truncates towards
          // zero and would otherwise merge the two columns around u = 0.
          return hash01(static_cast<int>((u + 2) * 60), static_cast<int>(v * 60), 5u) > 0.93f
                     ? lighten(rgb(g.c), 0.6f)
                     : rgb(g.c);
        });
  }
}

void igloo(const Pen& pen) {
  const Color ice = rgb(0xEAF6FF);
  Style st = pen.style(ice, 0.18f);
  st.outline = rgb(0x8EA8C8, 0.9f);
  // Returns true on the joints between ice blocks. Rows are 0.17 high, and a * r is the arc
  // length, so blocks are 1 / 3.2, about 0.31 units, long at the rim. Odd rows shift by half a
  // block. Just below the ground row is -1 and the shift -0.5, which fract makes equal to +0.5, so
  // the pattern carries on.
  auto block = [](float u, float v, float r) {
    const float row = std::floor(v / 0.17f);
    const float a = std::atan2(v, u);
    const float cell = fract(a * r * 3.2f + (static_cast<int>(row) % 2) * 0.5f);
    return fract(v / 0.17f) < 0.1f || cell < 0.05f;
  };
  pen.shape(
      -0.66f, -kFoot, 0.66f, 0.66f, [](float u, float v) { return cut(sdCircle(u, v, 0, 0, 0.6f), v); }, st,
      [&](float u, float v) { return block(u, v, 0.6f) ? rgb(0xB9D3EC) : ice; });
  // The entrance covers part of the dome, and the dark opening then covers part of the entrance.
  // With shading 0 and no gloss the opening is left unlit and looks deep.
  pen.shape(
      0.2f, -kFoot, 0.72f, 0.34f,
      [](float u, float v) { return cut(sdBox(u, v, 0.45f, 0.1f, 0.22f, 0.2f, 0.14f), v); }, st);
  Style hole = pen.style(rgb(0x2C3E5C), 0.05f, 0);
  hole.shading = 0;
  pen.shape(
      0.4f, -kFoot, 0.7f, 0.25f,
      [](float u, float v) { return cut(sdBox(u, v, 0.53f, 0.04f, 0.1f, 0.16f, 0.1f), v); }, hole);
}

void giantMushroom(const Pen& pen) {
  pen.shape(
      -0.2f, -kFoot, 0.2f, 1.2f,
      [](float u, float v) {
        const eng::Vec2 t[] = {{-0.17f, -0.2f}, {0.17f, -0.2f}, {0.11f, 1.15f}, {-0.11f, 1.15f}};
        return cut(sdPolygon(u, v, t, 4) - 0.02f, v);
      },
      pen.style(rgb(0xF3E6CF), 0.08f));
  // The gills are a flat ellipse from v = 1.0 to 1.16. The cap begins at 1.1 and is painted later,
  // leaving only their lower half in view.
  pen.shape(
      -0.65f, 0.98f, 0.65f, 1.18f, [](float u, float v) { return sdEllipse(u, v, 0, 1.08f, 0.6f, 0.08f); },
      pen.style(rgb(0xB58FA8), 0.04f));
  const Color cap = rgb(0x8E5CC2);
  Style cs = pen.style(cap, 0.22f);
  cs.gloss = 0.35f;
  pen.shape(
      -0.72f, 1.0f, 0.72f, 1.72f,
      [](float u, float v) { return std::max(sdEllipse(u, v, 0, 1.12f, 0.7f, 0.55f), -(v - 1.1f)); }, cs,
      [&](float u, float v) {
        // The spots are chosen in the fill colour, so the cap's shading runs over them and its rim
        // trims them.
        float d = 1e9f;
        for (const Circ& c : {Circ{-0.35f, 1.35f, 0.09f}, Circ{0.05f, 1.5f, 0.11f}, Circ{0.38f, 1.3f, 0.08f},
                              Circ{-0.08f, 1.22f, 0.06f}, Circ{0.22f, 1.58f, 0.06f}})
          d = std::min(d, sdCircle(u, v, c.u, c.v, c.r));
        return d < 0 ? rgb(0xE9DDF7) : cap;
      });
}

void cattails(const Pen& pen) {
  const Color stem = rgb(0x5E8A3A), head = rgb(0x7B4A2C);
  // The three leaves form one shape behind the stems. Their bases lie below the ground line, so
  // cut hides the pointed ends.
  Style leaf = pen.style(rgb(0x6B9142), 0.03f, 1.1f);
  pen.shape(
      -0.45f, -kFoot, 0.45f, 1.1f,
      [](float u, float v) {
        return cut(std::min({sdLeaf(u, v, -0.05f, -0.1f, -0.38f, 0.85f, 0.1f),
                             sdLeaf(u, v, 0.05f, -0.1f, 0.4f, 0.7f, 0.1f),
                             sdLeaf(u, v, 0.0f, -0.1f, 0.1f, 1.05f, 0.08f)}),
                   v);
      },
      leaf);
  struct C {
    float u, h;
  };
  // The stem runs to h + 0.05 while the brown head ends near h, so a thin spike is left above it.
  // The head goes on last to cover the stem behind it.
  for (const C& c : {C{-0.2f, 1.15f}, C{0.06f, 1.38f}, C{0.26f, 1.05f}}) {
    pen.line(c.u * 0.5f, -kFoot, c.u, c.h + 0.05f, 0.022f, darken(stem, 0.4f));
    pen.line(c.u * 0.5f, -kFoot, c.u, c.h + 0.05f, 0.014f, stem);
    Style hs = pen.style(head, 0.04f, 1.2f);
    pen.shape(
        c.u - 0.08f, c.h - 0.3f, c.u + 0.08f, c.h + 0.02f,
        [=](float u, float v) { return sdSegment(u, v, c.u, c.h - 0.25f, c.u, c.h - 0.06f) - 0.055f; }, hs);
  }
}

void stump(const Pen& pen) {
  const Color bark = rgb(0x7A5236);
  pen.shape(
      -0.55f, -kFoot, 0.55f, 0.62f,
      [](float u, float v) {
        const eng::Vec2 t[] = {{-0.52f, -0.2f}, {0.52f, -0.2f},  {0.36f, 0.1f},
                               {0.33f, 0.56f},  {-0.33f, 0.56f}, {-0.36f, 0.1f}};
        return cut(sdPolygon(u, v, t, 6) - 0.03f, v);
      },
      pen.style(bark, 0.1f),
      [&](float u, float) { return std::fabs(fract(u * 9.0f) - 0.5f) < 0.1f ? darken(bark, 0.3f) : bark; });
  // The cut face overlaps the top of the bark, so it has to follow it.
  pen.shape(
      -0.4f, 0.45f, 0.4f, 0.7f, [](float u, float v) { return sdEllipse(u, v, 0, 0.57f, 0.34f, 0.09f); },
      pen.style(rgb(0xD9B27C), 0.03f, 1.2f),
      [](float u, float v) {
        // Uses the same centre and radii as the ellipse, so r is 1 at its rim and the rings
        // flatten with it. Dark rings start at r = 0, 1/3 and 2/3 and are each about 0.067 wide.
        const float r = std::hypot(u / 0.34f, (v - 0.57f) / 0.09f);
        return fract(r * 3.0f) < 0.2f ? rgb(0xB88A55) : rgb(0xD9B27C);
      });
  Style moss = pen.style(rgb(0x6FA33F), 0.04f, 1.1f);
  pen.shape(
      -0.42f, 0.4f, 0.1f, 0.7f,
      [](float u, float v) {
        // Only the part of the ellipse above a wavy line near v = 0.5 is kept, so the moss hangs
        // over the rim in small lobes.
        return std::max(sdEllipse(u, v, -0.22f, 0.57f, 0.22f, 0.11f),
                        -(v - 0.5f - 0.04f * std::sin(u * 30.0f)));
      },
      moss);
}

// One entry of the scenery table, with w and h as the picture's size in world units. The paint
// member is a plain function pointer, so only free functions and lambdas without captures fit.
struct Recipe {
  const char* name;
  float w, h;
  // footHalfWidth() of the picture at kTablePpu, in pixels: measured once from the painting and
  // kept, so that what stands the item on the ground needs no painting (a test paints every
  // recipe and measures it again).
  float footPx;
  void (*paint)(const Pen&);
};

// The stored footPx values hold at this resolution only; changing it means measuring all of them
// again.
constexpr int kTablePpu = 64;

// clang-format off
const std::array<std::vector<Recipe>, kZoneCount>& table() {
  // Built on first use and kept. The outer index is the zone and the inner one the variant. Every
  // zone needs at least one recipe, since recipeFor takes a remainder by the list's length.
  static const std::array<std::vector<Recipe>, kZoneCount> t{{
    {{"tree", 2.0f, 2.8f, 14.0f, [](const Pen& p) { tree(p, rgb(0x5DBB4C), rgb(0x8B5A3C), rgb(0xE53935), true); }},
     {"bush", 1.4f, 0.9f, 39.0f, [](const Pen& p) { bush(p, rgb(0x4FAE45), rgb(0xE84A5F)); }},
     {"flowers", 0.9f, 0.85f, 15.0f, flowers}},
    {{"cactus", 1.2f, 2.1f, 12.5f, saguaro},
     {"barrel cactus", 0.8f, 0.8f, 15.5f, barrelCactus},
     {"sandstone", 1.5f, 0.95f, 46.0f, sandstone}},
    {{"snowy pine", 1.6f, 2.6f, 6.0f, [](const Pen& p) { pine(p, rgb(0x2E7D5B), true); }},
     {"snowman", 1.2f, 1.55f, 18.5f, snowman},
     {"snowy bush", 1.4f, 0.85f, 39.0f, snowyBush}},
    {{"boulder", 1.5f, 0.95f, 45.0f, boulder},
     {"cairn", 0.8f, 1.1f, 23.5f, cairn},
     {"rock spire", 1.0f, 2.05f, 30.0f, spire}},
    {{"autumn tree", 2.0f, 2.8f, 14.0f, [](const Pen& p) { tree(p, rgb(0xF08A2E), rgb(0x7A4E33), rgb(0xC7362B), true); }},
     {"pumpkin", 1.0f, 0.9f, 28.0f, pumpkin},
     {"toadstool", 0.9f, 0.85f, 6.0f, [](const Pen& p) { mushroom(p, 0, 1.0f, rgb(0xE53935), rgb(0xF6EBD9), true, false); }}},
    {{"lamp post", 1.0f, 2.6f, 8.0f, lampPost},
     {"night tree", 2.0f, 2.8f, 14.0f, [](const Pen& p) { tree(p, rgb(0x2F6B7A), rgb(0x4A3B52), rgb(0xFFE27A), true); }},
     {"glow mushrooms", 1.1f, 0.95f, 21.0f, [](const Pen& p) {
        // The largest mushroom is painted last and stands in front; its glow also falls over the
        // two smaller ones.
        mushroom(p, -0.26f, 0.75f, rgb(0x4DD0E1), rgb(0xD8E8F0), false, true);
        mushroom(p, 0.27f, 0.6f, rgb(0xB388FF), rgb(0xD8E8F0), false, true);
        mushroom(p, 0.0f, 1.05f, rgb(0x4DD0E1), rgb(0xD8E8F0), false, true); }}},
    {{"dead tree", 1.8f, 2.4f, 7.5f, deadTree},
     {"lava rock", 1.3f, 0.8f, 40.5f, lavaRock},
     {"obsidian", 1.2f, 1.35f, 28.5f, [](const Pen& p) { crystals(p, rgb(0x4A2F5E), false, rgb(0xFF7A1A)); }}},
    {{"candy cane", 1.0f, 1.65f, 5.0f, candyCane},
     {"lollipop", 0.9f, 1.85f, 2.0f, lollipop},
     {"gumdrops", 0.9f, 0.75f, 25.0f, gumdrops}},
    {{"ice crystals", 1.2f, 1.35f, 28.5f, [](const Pen& p) { crystals(p, rgb(0x9EE7FF), true, rgb(0xFFFFFF)); }},
     {"frozen pine", 1.6f, 2.6f, 6.0f, [](const Pen& p) { pine(p, rgb(0x4F8FB0), true); }},
     {"igloo", 1.5f, 0.75f, 43.0f, igloo}},
    {{"giant mushroom", 1.5f, 1.8f, 12.0f, giantMushroom},
     {"cattails", 0.9f, 1.5f, 11.0f, cattails},
     {"stump", 1.1f, 0.75f, 30.0f, stump}},
  }};
  return t;
}
// clang-format on

const Recipe& recipeFor(int zone, int variant) {
  const auto& list = table()[static_cast<size_t>(wrapZone(zone))];
  const int n = static_cast<int>(list.size());
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again: with n = 3, variant -1 becomes 2 and variant 4 becomes 1.
  return list[static_cast<size_t>(((variant % n) + n) % n)];
}

}  // namespace

// Wraps the zone as recipeFor does, so variants from 0 to the count minus 1 name each of its
// recipes once.
int sceneryCount(int zone) { return static_cast<int>(table()[static_cast<size_t>(wrapZone(zone))].size()); }

// Resolutions below 8 are raised to 8, the same floor as in sceneryShapeFor, so both describe the
// same picture.
SceneryItem sceneryFor(int zone, int variant, int ppu) {
  ppu = std::max(ppu, 8);
  const Recipe& recipe = recipeFor(zone, variant);
  SceneryItem item;
  item.image = Image(px(recipe.w, ppu), px(recipe.h, ppu));
  // Taken back from the whole-pixel image rather than the recipe, so the units match what was
  // painted: a width of 0.9 at 8 pixels per unit rounds to 7 pixels and is reported as 0.875.
  item.widthUnits = static_cast<float>(item.image.width) / static_cast<float>(ppu);
  item.heightUnits = static_cast<float>(item.image.height) / static_cast<float>(ppu);
  item.name = recipe.name;
  const float p = static_cast<float>(ppu);
  // Puts u = 0 at the middle of the image and v = 0 kFoot units above its bottom. The Pen refers
  // to item.image, so the image must have its final size before this point.
  const Pen pen{item.image, p, static_cast<float>(item.image.width) * 0.5f,
                static_cast<float>(item.image.height) - kFoot * p};
  recipe.paint(pen);
  return item;
}

// Finds how far the picture extends from its middle near the ground, in world units. It looks at
// the lowest kFootDepth units, at least one row, and counts pixels that are half opaque or more,
// so faint glows and soft edges are ignored. Returns 0 if there are none; ppu must not be 0.
float footHalfWidth(const eng::Image& image, int ppu) {
  const int rows = std::max(1, static_cast<int>(kFootDepth * static_cast<float>(ppu)));
  const float mid = static_cast<float>(image.width) * 0.5f;
  float half = 0;
  // Measures to the outer edge of a pixel, hence the extra 0.5: in an image 128 wide, x = 77 gives
  // |77.5 - 64| + 0.5 = 14 pixels. The row limit stops at 0 for images shorter than the foot
  // depth.
  for (int y = image.height - 1; y >= std::max(0, image.height - rows); --y)
    for (int x = 0; x < image.width; ++x)
      if (image.alpha(x, y) >= 128)
        half = std::max(half, std::fabs(static_cast<float>(x) + 0.5f - mid) + 0.5f);
  return half / static_cast<float>(ppu);
}

// Gives the dimensions sceneryFor would produce, using the same rounding, so layout can be done
// without the picture.
SceneryShape sceneryShapeFor(int zone, int variant, int ppu) {
  ppu = std::max(ppu, 8);
  const Recipe& recipe = recipeFor(zone, variant);
  SceneryShape shape;
  shape.width = px(recipe.w, ppu);
  shape.height = px(recipe.h, ppu);
  // At kTablePpu this is a plain lookup. Any other resolution paints the whole item just to
  // measure it, which is far more costly, so callers should keep the result.
  shape.footHalfWidth = ppu == kTablePpu ? recipe.footPx / static_cast<float>(ppu)
                                         : footHalfWidth(sceneryFor(zone, variant, ppu).image, ppu);
  return shape;
}

}  // namespace game::art
