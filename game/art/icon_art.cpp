/*
 * Paints round button faces and bare symbols from distance functions, in units where the disc has
 * radius 1 and v runs up. The entry points use an icon's number to pick a table row with a disc
 * colour and a symbol function, then set up a pen that maps those units to pixels. The symbol
 * function runs twice: first through a shifted pen in a dark, translucent colour as the shadow,
 * then through the plain pen in the final colour. The colour alone tells a symbol which pass it is
 * in. A row without a function stands for the coin, which has its own painter.
 */
#include "game/art/icon_art.h"

#include <array>

#include "game/art/paint.h"

namespace game::art {

using namespace paint;

namespace {

// Icons are drawn in units of the face radius: the disc is radius 1 round the origin, v up.
using Glyph = void (*)(const Pen&, Color);

// The coloured details inside a symbol are left out of its shadow.
bool mainPass(Color c) { return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f; }

Style glyphStyle(const Pen& pen, Color c) {
  Style s = pen.style(c, 0.07f, 0);
  s.shading = 0.25f;
  return s;
}

// Taking 0.04 off the distance grows the polygon by that much and rounds its corners, so the tip
// ends at 0.66, within the box's 0.7. Other symbols here do the same, and their boxes have to
// leave room for the growth.
void boost(const Pen& pen, Color c) {
  const eng::Vec2 arrow[] = {{0, 0.62f},       {0.42f, 0.18f},  {0.16f, 0.18f}, {0.16f, -0.22f},
                             {-0.16f, -0.22f}, {-0.16f, 0.18f}, {-0.42f, 0.18f}};
  pen.shape(
      -0.5f, -0.3f, 0.5f, 0.7f, [&](float u, float v) { return sdPolygon(u, v, arrow, 7) - 0.04f; },
      glyphStyle(pen, c));
  for (float u : {-0.2f, 0.0f, 0.2f}) {
    const float top = u == 0.0f ? -0.36f : -0.34f;
    pen.shape(
        u - 0.06f, -0.7f, u + 0.06f, top + 0.06f,
        [=](float a, float b) {
          return sdSegment(a, b, u, top, u, top - (u == 0.0f ? 0.26f : 0.16f)) - 0.045f;
        },
        glyphStyle(pen, c));
  }
}

void parachute(const Pen& pen, Color c) {
  auto dome = [](float u, float v) {
    // Splits the width from -0.6 to 0.6 into three scallops of 0.4, with f running from -1 to 1
    // across each: u = 0 gives 0.2 / 0.2 - 1 = 0, a middle.
    const float f = std::fmod(u + 0.6f, 0.4f) / 0.2f - 1;
    // The hem hangs to 0.03 in the middle of a scallop and rises to 0.1 at the seams. Left of u =
    // -0.6 f drops below -1, so the max with 0 keeps the square root real.
    const float edge = 0.1f - 0.07f * std::sqrt(std::max(0.0f, 1 - f * f));
    return std::max(sdEllipse(u, v, 0, 0.12f, 0.6f, 0.46f), edge - v);
  };
  pen.shape(-0.65f, 0.0f, 0.65f, 0.62f, dome, glyphStyle(pen, c));
  for (float u : {-0.58f, -0.2f, 0.2f, 0.58f}) pen.line(u, 0.08f, 0, -0.3f, 0.028f, c);
  pen.shape(
      -0.2f, -0.66f, 0.2f, -0.26f, [](float u, float v) { return sdEllipse(u, v, 0, -0.46f, 0.13f, 0.17f); },
      glyphStyle(pen, c));
}

// sdHeart expects y to run down, so v is passed negated to keep the point at the bottom. The tip
// lies at v = 0.02 - 0.55 * 0.5 = -0.255.
void regen(const Pen& pen, Color c) {
  pen.shape(
      -0.6f, -0.6f, 0.6f, 0.6f, [](float u, float v) { return sdHeart(u, -v, 0, -0.02f, 0.5f); },
      glyphStyle(pen, c));
  // The plus has a fixed green that would show up in the shadow, so it waits for the white pass. A
  // tinted call from glyphSprite gets the plain heart too.
  if (!mainPass(c)) return;
  Style plus = glyphStyle(pen, rgb(0x4CC77F));
  pen.shape(
      -0.25f, -0.25f, 0.25f, 0.25f,
      [](float u, float v) {
        return std::min(sdBox(u, v, 0, 0.04f, 0.18f, 0.06f, 0.02f),
                        sdBox(u, v, 0, 0.04f, 0.06f, 0.18f, 0.02f));
      },
      plus);
}

void slowCloud(const Pen& pen, Color c) {
  pen.shape(
      -0.65f, -0.1f, 0.65f, 0.62f,
      [](float u, float v) {
        float d = sdCircle(u, v, -0.3f, 0.18f, 0.22f);
        d = smin(d, sdCircle(u, v, 0.03f, 0.3f, 0.29f), 0.08f);
        d = smin(d, sdCircle(u, v, 0.34f, 0.16f, 0.21f), 0.08f);
        return std::max(d, -(v - 0.0f));
      },
      glyphStyle(pen, c));
  // An hourglass: the cloud is held back.
  const eng::Vec2 top[] = {{-0.17f, -0.12f}, {0.17f, -0.12f}, {0.0f, -0.36f}};
  const eng::Vec2 bot[] = {{0.0f, -0.36f}, {0.17f, -0.6f}, {-0.17f, -0.6f}};
  pen.shape(
      -0.25f, -0.7f, 0.25f, -0.05f,
      [&](float u, float v) {
        return std::min({sdPolygon(u, v, top, 3) - 0.02f, sdPolygon(u, v, bot, 3) - 0.02f,
                         sdBox(u, v, 0, -0.1f, 0.22f, 0.035f, 0.02f),
                         sdBox(u, v, 0, -0.62f, 0.22f, 0.035f, 0.02f)});
      },
      glyphStyle(pen, c));
}

void immune(const Pen& pen, Color c) {
  auto shield = [](float u, float v) {
    const float upper = sdBox(u, v, 0, 0.28f, 0.44f, 0.3f, 0.08f);
    // The overlap of two large circles gives the pointed foot. At v = 0.05 it reaches 0.94 - 0.5 =
    // 0.44 to each side, the half width of the box above, so the flanks continue without a step.
    const float lower = std::max(sdCircle(u, v, -0.5f, 0.05f, 0.94f), sdCircle(u, v, 0.5f, 0.05f, 0.94f));
    // The overlap has a second point at the top. This limit cuts it away and bows the upper edge,
    // from 0.62 in the middle to about 0.608 at u = 0.44.
    return std::max(std::min(upper, lower), v - 0.62f + 0.06f * u * u);
  };
  pen.shape(-0.5f, -0.7f, 0.5f, 0.66f, shield, glyphStyle(pen, c));
  if (!mainPass(c)) return;
  Style star = glyphStyle(pen, rgb(0x3FB6D9));
  pen.shape(
      -0.25f, -0.25f, 0.25f, 0.35f,
      [](float u, float v) { return sdStar(u, v, 0, 0.08f, 0.22f, 0.09f, 5, kPi / 2) - 0.01f; }, star);
}

void jetPack(const Pen& pen, Color c) {
  for (float s : {-1.0f, 1.0f}) {
    const float u0 = s * 0.18f;
    // The flames must be painted before the tank, whose nozzle then hides their cut top. Their
    // yellow is fixed, so the shadow pass leaves them out.
    if (mainPass(c)) {
      Style fl = pen.style(rgb(0xFFC93C), 0.04f, 0);
      fl.shading = 0;
      pen.shape(
          u0 - 0.12f, -0.72f, u0 + 0.12f, -0.3f,
          [=](float u, float v) {
            // t runs from 0 at the nozzle to 1 at v = -0.68 and narrows the flame to a point:
            // halfway down, t = 0.5 leaves a half width of 0.09 * 0.75 = 0.0675.
            const float t = std::clamp((-0.3f - v) / 0.38f, 0.0f, 1.0f);
            return std::max(std::fabs(u - u0) - 0.09f * (1 - t * t), std::max(v + 0.3f - 0.02f, -0.68f - v));
          },
          fl);
    }
    pen.shape(
        u0 - 0.17f, -0.36f, u0 + 0.17f, 0.58f,
        [=](float u, float v) {
          return std::min(sdBox(u, v, u0, 0.12f, 0.14f, 0.38f, 0.13f),
                          sdBox(u, v, u0, -0.3f, 0.09f, 0.06f, 0.02f));
        },
        glyphStyle(pen, c));
  }
  pen.shape(
      -0.1f, 0.0f, 0.1f, 0.4f, [](float u, float v) { return sdBox(u, v, 0, 0.2f, 0.06f, 0.16f, 0.02f); },
      glyphStyle(pen, c));
}

void gravity(const Pen& pen, Color c) {
  const eng::Vec2 weight[] = {{-0.46f, -0.5f}, {0.46f, -0.5f}, {0.3f, 0.2f}, {-0.3f, 0.2f}};
  pen.shape(
      -0.55f, -0.6f, 0.55f, 0.62f,
      [&](float u, float v) {
        const float body = sdPolygon(u, v, weight, 4) - 0.06f;
        // The absolute value turns the circle into a ring from 0.08 to 0.2. Its lowest point,
        // 0.18, sinks into the body, whose top is at 0.26, so they join.
        const float ring = std::fabs(sdCircle(u, v, 0, 0.38f, 0.14f)) - 0.06f;
        return std::min(body, ring);
      },
      glyphStyle(pen, c));
  if (!mainPass(c)) return;
  const eng::Vec2 arrow[] = {{0, -0.38f},     {0.2f, -0.14f},   {0.08f, -0.14f}, {0.08f, 0.08f},
                             {-0.08f, 0.08f}, {-0.08f, -0.14f}, {-0.2f, -0.14f}};
  pen.shape(
      -0.25f, -0.45f, 0.25f, 0.12f, [&](float u, float v) { return sdPolygon(u, v, arrow, 7) - 0.015f; },
      glyphStyle(pen, rgb(0x5C6BC0)));
}

void pauseGlyph(const Pen& pen, Color c) {
  pen.shape(
      -0.35f, -0.45f, 0.35f, 0.45f,
      [](float u, float v) {
        return std::min(sdBox(u, v, -0.17f, 0, 0.1f, 0.38f, 0.05f),
                        sdBox(u, v, 0.17f, 0, 0.1f, 0.38f, 0.05f));
      },
      glyphStyle(pen, c));
}

void speaker(const Pen& pen, Color c) {
  const eng::Vec2 cone[] = {{-0.24f, 0.16f}, {0.02f, 0.42f}, {0.02f, -0.42f}, {-0.24f, -0.16f}};
  pen.shape(
      -0.5f, -0.5f, 0.1f, 0.5f,
      [&](float u, float v) {
        return std::min(sdBox(u, v, -0.34f, 0, 0.12f, 0.16f, 0.04f), sdPolygon(u, v, cone, 4) - 0.03f);
      },
      glyphStyle(pen, c));
}

void soundOn(const Pen& pen, Color c) {
  speaker(pen, c);
  // The waves are rings round (0.02, 0) clipped to a wedge just under 45 degrees up and down. The
  // outer one ends at 0.02 + 0.4 + 0.045 = 0.465, inside the box.
  for (float r : {0.22f, 0.4f}) {
    pen.shape(
        0.0f, -0.5f, 0.5f, 0.5f,
        [=](float u, float v) {
          const float ring = std::fabs(std::hypot(u - 0.02f, v) - r) - 0.045f;
          return std::max(ring, std::fabs(v) - (u - 0.02f) * 0.95f);  // only the part facing right
        },
        glyphStyle(pen, c));
  }
}

void soundOff(const Pen& pen, Color c) {
  speaker(pen, c);
  pen.shape(
      0.08f, -0.25f, 0.52f, 0.25f,
      [](float u, float v) {
        // Both strokes become one shape before the thickness is taken off, so the translucent
        // shadow colour is not laid down twice where they cross.
        return std::min(sdSegment(u, v, 0.16f, -0.16f, 0.44f, 0.16f),
                        sdSegment(u, v, 0.16f, 0.16f, 0.44f, -0.16f)) -
               0.055f;
      },
      glyphStyle(pen, c));
}

void backGlyph(const Pen& pen, Color c) {
  const eng::Vec2 head[] = {{-0.6f, 0}, {-0.08f, 0.46f}, {-0.08f, -0.46f}};
  pen.shape(
      -0.7f, -0.55f, 0.62f, 0.55f,
      [&](float u, float v) {
        return std::min(sdPolygon(u, v, head, 3) - 0.05f, sdBox(u, v, 0.2f, 0, 0.36f, 0.13f, 0.08f));
      },
      glyphStyle(pen, c));
}

void lockGlyph(const Pen& pen, Color c) {
  pen.shape(
      -0.5f, -0.62f, 0.5f, 0.66f,
      [](float u, float v) {
        const float body = sdBox(u, v, 0, -0.2f, 0.42f, 0.34f, 0.09f);
        // Keeps the ring only above v = 0.1. The legs share its radius 0.27 and half thickness
        // 0.08 and reach down to 0, past the body's top at 0.14, so moving one part means moving
        // the others.
        const float shackle = std::max(std::fabs(sdCircle(u, v, 0, 0.2f, 0.27f)) - 0.08f, -(v - 0.1f));
        const float legs =
            std::min(sdBox(u, v, -0.27f, 0.12f, 0.08f, 0.12f), sdBox(u, v, 0.27f, 0.12f, 0.08f, 0.12f));
        return std::min(body, std::min(shackle, legs));
      },
      glyphStyle(pen, c));
  if (!mainPass(c)) return;
  pen.shape(
      -0.12f, -0.4f, 0.12f, 0.0f,
      [](float u, float v) {
        return std::min(sdCircle(u, v, 0, -0.12f, 0.09f), sdBox(u, v, 0, -0.26f, 0.04f, 0.1f, 0.02f));
      },
      glyphStyle(pen, rgb(0x6B5B7B)));
}

void starGlyph(const Pen& pen, Color c) {
  pen.shape(
      -0.7f, -0.65f, 0.7f, 0.7f,
      [](float u, float v) { return sdStar(u, v, 0, 0.02f, 0.64f, 0.3f, 5, kPi / 2) - 0.05f; },
      glyphStyle(pen, c));
}

void playGlyph(const Pen& pen, Color c) {
  const eng::Vec2 tri[] = {{-0.3f, 0.48f}, {0.52f, 0}, {-0.3f, -0.48f}};
  pen.shape(
      -0.45f, -0.6f, 0.65f, 0.6f, [&](float u, float v) { return sdPolygon(u, v, tri, 3) - 0.08f; },
      glyphStyle(pen, c));
}

void shopGlyph(const Pen& pen, Color c) {
  pen.shape(
      -0.6f, -0.62f, 0.6f, 0.7f,
      [](float u, float v) {
        const eng::Vec2 bag[] = {{-0.46f, 0.14f}, {0.46f, 0.14f}, {0.52f, -0.56f}, {-0.52f, -0.56f}};
        const float body = sdPolygon(u, v, bag, 4) - 0.05f;
        const float handle = std::max(std::fabs(sdCircle(u, v, 0, 0.16f, 0.26f)) - 0.06f, -(v - 0.18f));
        return std::min(body, handle);
      },
      glyphStyle(pen, c));
}

void statsGlyph(const Pen& pen, Color c) {
  pen.shape(
      -0.6f, -0.6f, 0.6f, 0.6f,
      [](float u, float v) {
        // Each bar's centre minus its half height is -0.52, which stands all three on one base
        // line, as in -0.28 - 0.24. Change both numbers together.
        return std::min({sdBox(u, v, -0.36f, -0.28f, 0.12f, 0.24f, 0.05f),
                         sdBox(u, v, 0, -0.1f, 0.12f, 0.42f, 0.05f),
                         sdBox(u, v, 0.36f, -0.2f, 0.12f, 0.32f, 0.05f)});
      },
      glyphStyle(pen, c));
}

void trophyGlyph(const Pen& pen, Color c) {
  pen.shape(
      -0.66f, -0.62f, 0.66f, 0.62f,
      [](float u, float v) {
        const float cup = std::max(sdCircle(u, v, 0, 0.28f, 0.4f), v - 0.52f);
        const float ears = std::min(std::fabs(sdCircle(u, v, -0.36f, 0.3f, 0.16f)) - 0.05f,
                                    std::fabs(sdCircle(u, v, 0.36f, 0.3f, 0.16f)) - 0.05f);
        const float stem = sdBox(u, v, 0, -0.22f, 0.07f, 0.16f);
        const float foot = sdBox(u, v, 0, -0.46f, 0.28f, 0.08f, 0.04f);
        return std::min({cup, ears, stem, foot});
      },
      glyphStyle(pen, c));
}

void onlineGlyph(const Pen& pen, Color c) {
  pen.shape(
      -0.62f, -0.62f, 0.62f, 0.62f,
      [](float u, float v) {
        const float ring = std::fabs(sdCircle(u, v, 0, 0, 0.52f)) - 0.06f;
        const float meridian =
            std::max(std::fabs(sdEllipse(u, v, 0, 0, 0.22f, 0.52f)) - 0.05f, std::fabs(v) - 0.52f);
        const float equator = sdBox(u, v, 0, 0, 0.52f, 0.05f);
        const float lat = std::min(sdBox(u, v, 0, 0.26f, 0.44f, 0.04f), sdBox(u, v, 0, -0.26f, 0.44f, 0.04f));
        return std::min({ring, meridian, equator, lat});
      },
      glyphStyle(pen, c));
}

void zenGlyph(const Pen& pen, Color c) {
  pen.shape(
      -0.62f, -0.62f, 0.62f, 0.66f,
      [](float u, float v) {
        return std::min(sdLeaf(u, v, -0.42f, -0.44f, 0.46f, 0.5f, 0.34f),
                        sdSegment(u, v, -0.5f, -0.52f, -0.2f, -0.2f) - 0.05f);
      },
      glyphStyle(pen, c));
}

void restartGlyph(const Pen& pen, Color c) {
  const eng::Vec2 head[] = {{0.2f, 0.62f}, {0.56f, 0.36f}, {0.16f, 0.14f}};
  pen.shape(
      -0.6f, -0.6f, 0.66f, 0.66f,
      [&](float u, float v) {
        // Keeps the ring where v <= 0.2 + 0.7 * u, which opens a gap at the upper left. The cut
        // end on the right, near (0.22, 0.36), is covered by the arrow head, so the two must move
        // together.
        const float arc =
            std::max(std::fabs(sdCircle(u, v, 0, 0, 0.42f)) - 0.08f, -(u - 0.0f) * 0.7f + (v - 0.2f));
        return std::min(arc, sdPolygon(u, v, head, 3) - 0.03f);
      },
      glyphStyle(pen, c));
}

void homeGlyph(const Pen& pen, Color c) {
  const eng::Vec2 roof[] = {{0, 0.6f}, {0.58f, 0.08f}, {-0.58f, 0.08f}};
  pen.shape(
      -0.66f, -0.6f, 0.66f, 0.7f,
      [&](float u, float v) {
        const float house =
            std::min(sdPolygon(u, v, roof, 3) - 0.04f, sdBox(u, v, 0, -0.2f, 0.4f, 0.32f, 0.04f));
        // The negated box subtracts the door, so whatever lies behind shows through, and the
        // shadow has the same hole.
        return std::max(house, -sdBox(u, v, 0, -0.3f, 0.11f, 0.2f, 0.03f));
      },
      glyphStyle(pen, c));
}

void checkGlyph(const Pen& pen, Color c) {
  pen.shape(
      -0.6f, -0.6f, 0.66f, 0.6f,
      [](float u, float v) {
        return std::min(sdSegment(u, v, -0.42f, 0.02f, -0.12f, -0.3f),
                        sdSegment(u, v, -0.12f, -0.3f, 0.46f, 0.38f)) -
               0.11f;
      },
      glyphStyle(pen, c));
}

// A null glyph marks the coin. The colour gives iconSprite its disc, outline and symbol shadow;
// the coin and glyphSprite do not use it.
struct Face {
  const char* name;
  std::uint32_t colour;
  Glyph glyph;
};

// Indexed by the value of Icon, so the rows must keep that enum's order. A row too few still
// compiles: the last entry is then zeroed, with a null name, and is drawn as a coin.
constexpr std::array<Face, kIconCount> kFaces{{
    {"boost", 0xFF8A3D, boost},          {"parachute", 0x4FB3F6, parachute},
    {"regen", 0x4CC77F, regen},          {"slow cloud", 0x8E6FE0, slowCloud},
    {"immune", 0x3FB6D9, immune},        {"jet pack", 0xF2545B, jetPack},
    {"gravity", 0x5C6BC0, gravity},      {"pause", 0x7E8CA0, pauseGlyph},
    {"sound on", 0x2BB3A3, soundOn},     {"sound off", 0x9A9FB0, soundOff},
    {"coin", 0xF5C542, nullptr},         {"back", 0x7E8CA0, backGlyph},
    {"lock", 0x8C7A9E, lockGlyph},       {"level", 0xF5A623, starGlyph},
    {"play", 0x4CC77F, playGlyph},       {"shop", 0xFF8A3D, shopGlyph},
    {"stats", 0x4FB3F6, statsGlyph},     {"trophy", 0xF5C542, trophyGlyph},
    {"online", 0x3FB6D9, onlineGlyph},   {"zen", 0x66BB6A, zenGlyph},
    {"restart", 0x8E6FE0, restartGlyph}, {"home", 0xF2545B, homeGlyph},
    {"check", 0x4CC77F, checkGlyph},
}};

void coin(Image& img, const Pen& pen) {
  const Color gold = rgb(0xF5C542);
  Style rim = pen.style(darken(gold, 0.15f), 0.2f, 2.0f);
  rim.outline = rgb(0x8A5A06, 0.95f);
  rim.shading = 0.8f;
  rim.gloss = 0.6f;
  pen.circle(0, 0, 1.0f, rim);
  Style face = pen.style(gold, 0.25f, 1.5f);
  face.outline = rgb(0xB07A10, 0.9f);
  face.shading = 0.2f;
  pen.circle(0, 0, 0.78f, face);
  Style star = pen.style(lighten(gold, 0.15f), 0.12f, 1.2f);
  star.outline = rgb(0xB07A10, 0.9f);
  star.gloss = 0.9f;
  star.glossPower = 14;
  pen.shape(
      -0.5f, -0.5f, 0.5f, 0.5f,
      [](float u, float v) { return sdStar(u, v, 0, 0.02f, 0.48f, 0.21f, 5, kPi / 2) - 0.02f; }, star);
  sparkle(img, pen.X(-0.5f), pen.Y(0.55f), 0.22f * pen.p, rgb(0xFFFFFF));
}

}  // namespace

const char* iconName(Icon icon) {
  const int i = static_cast<int>(icon);
  return i >= 0 && i < kIconCount ? kFaces[static_cast<size_t>(i)].name : "?";
}

eng::Image iconSprite(Icon icon, int sizePx) {
  sizePx = std::max(sizePx, 16);
  Image img(sizePx, sizePx);
  const float S = static_cast<float>(sizePx);
  // The centre sits slightly above the middle to make room for the shadow. At 96 pixels the radius
  // is 42.24 and the centre is at y = 46.08, leaving 3.84 pixels above the disc and 7.68 below.
  const Pen pen{img, S * 0.44f, S * 0.5f, S * 0.48f};
  const int i = std::clamp(static_cast<int>(icon), 0, kIconCount - 1);
  const Face& f = kFaces[static_cast<size_t>(i)];
  // Soft drop shadow below the disc.
  Style shadow = pen.style(rgb(0x1A1530), 0.1f, 0);
  shadow.shading = 0;
  shadow.opacity = 0.3f;
  // Scaling the distance by 0.3 makes it change more slowly, so the edge fades over roughly three
  // times the width.
  pen.shape(
      -1.1f, -1.15f, 1.1f, 1.0f, [](float u, float v) { return sdCircle(u, v, 0, -0.07f, 0.99f) * 0.3f; },
      shadow);
  if (f.glyph == nullptr) {
    coin(img, pen);
    return img;
  }
  const Color base = rgb(f.colour);
  Style disc = pen.style(base, 0.3f, 2.2f);
  disc.outline = withAlpha(darken(base, 0.55f), 0.95f);
  // Below about 33 pixels the floor of 1.5 takes over from 0.045 of the size and keeps the rim
  // visible.
  disc.outlineWidth = std::max(1.5f, S * 0.045f);
  disc.shading = 0.6f;
  pen.shape(
      -1, -1, 1, 1, [](float u, float v) { return sdCircle(u, v, 0, 0, 1.0f); }, disc,
      [&](float, float v) {
        return mixRgb(darken(base, 0.12f), lighten(base, 0.22f), smoothstep(-0.9f, 0.9f, v));
      });
  // The glossy cap of the button.
  Style gloss = pen.style(rgb(0xFFFFFF), 0.2f, 0);
  gloss.shading = 0;
  gloss.opacity = 0.22f;
  pen.shape(
      -0.8f, 0.1f, 0.8f, 0.92f, [](float u, float v) { return sdEllipse(u, v, 0, 0.48f, 0.7f, 0.38f); },
      gloss);
  // The symbol with its own little shadow.
  const Pen shadowPen{img, pen.p, pen.ox + S * 0.02f, pen.oy + S * 0.025f};
  // The shadow comes first so that the symbol covers it. Its dark colour also makes mainPass fail,
  // which keeps the coloured details out.
  f.glyph(shadowPen, withAlpha(darken(base, 0.7f), 0.45f));
  f.glyph(pen, rgb(0xFFFFFF));
  return img;
}

// The picture reaches 0.5 / 0.62, about 0.8 units, from its centre, so a symbol going further
// would be cut off. Coloured details appear only if `colour` is close to white.
eng::Image glyphSprite(Icon icon, int sizePx, eng::Color colour) {
  sizePx = std::max(sizePx, 16);
  Image img(sizePx, sizePx);
  const float S = static_cast<float>(sizePx);
  const int i = std::clamp(static_cast<int>(icon), 0, kIconCount - 1);
  const Face& f = kFaces[static_cast<size_t>(i)];
  // The symbol fills the picture: its unit circle is most of the square.
  const Pen pen{img, S * 0.62f, S * 0.5f, S * 0.5f};
  if (f.glyph == nullptr) {
    // The coin has radius 1, so at the symbols' scale of 0.62 it would run out of the picture;
    // 0.44 keeps it inside.
    const Pen coinPen{img, S * 0.44f, S * 0.5f, S * 0.5f};
    coin(img, coinPen);
    return img;
  }
  const Pen shadowPen{img, pen.p, pen.ox + S * 0.02f, pen.oy + S * 0.03f};
  f.glyph(shadowPen, {0.1f, 0.06f, 0.2f, 0.35f});
  f.glyph(pen, colour);
  return img;
}

eng::Image skillIcon(int skill, int sizePx) {
  // % keeps the sign of a negative number, so the count is added before a second modulo: -1
  // becomes 6, the last skill.
  return iconSprite(static_cast<Icon>(((skill % kSkillIconCount) + kSkillIconCount) % kSkillIconCount),
                    sizePx);
}

}  // namespace game::art
