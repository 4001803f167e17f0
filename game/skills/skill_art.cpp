#include "game/skills/skill_art.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "game/art/egg_art.h"
#include "game/art/paint.h"

namespace game::skillart {

namespace {

using namespace game::art::paint;
constexpr int kPpu = 64;

/// A `width` x `height` picture made by `paint`: painted on a helper at once where a renderer is
/// open, and where none is only if it is ever read.
eng::Sprite picture(int width, int height, std::function<eng::Image()> paint, eng::Vec2 pivot) {
  const bool drawn = eng::Engine::hasCurrent() && eng::Renderer::openIn(eng::Engine::current());
  return eng::Sprite::paintedWhereDrawn(drawn, width, height, std::move(paint), pivot, kPpu);
}

eng::Sprite once(eng::Sprite& slot, int width, int height, eng::Image (*paint)(),
                 eng::Vec2 pivot = {0.5f, 0.5f}) {
  if (!slot.valid()) slot = picture(width, height, paint, pivot);
  return slot;
}

constexpr int kBurstSide = 90, kHealSide = 78, kShieldSide = 122;
constexpr int kFlameWidth = 32, kFlameHeight = 45;
constexpr int kCanopyHeight = 70, kParachuteWidth = 150;

// The parachute's picture: the egg with the canopy above it and as much empty space below.
art::PixelSize parachuteSize() {
  return {kParachuteWidth, art::eggSpriteSize(kPpu).height + 2 * kCanopyHeight};
}

eng::Image paintBurst() {
  eng::Image img(kBurstSide, kBurstSide);
  const float c = 45;
  glow(img, c, c, 40, rgb(0xfff2b0, 0.55f));
  for (int i = 0; i < 9; ++i) {
    const float a = static_cast<float>(i) / 9 * 2 * kPi;
    disc(img, c + std::cos(a) * 28, c + std::sin(a) * 28, 9, rgb(0xffffff, 0.85f));
    disc(img, c + std::cos(a) * 28, c + std::sin(a) * 28, 5, rgb(0xffe27a, 0.9f));
  }
  return img;
}

eng::Image paintHeal() {
  eng::Image img(kHealSide, kHealSide);
  glow(img, 39, 39, 36, rgb(0x7dffa0, 0.4f));
  Rng rng(25);
  for (int i = 0; i < 6; ++i) {
    const float x = 12 + rng.uniform() * 54, y = 12 + rng.uniform() * 54;
    const float r = 4 + rng.uniform() * 4;
    stroke(img, x - r, y, x + r, y, r * 0.35f, rgb(0x2fd35b));
    stroke(img, x, y - r, x, y + r, r * 0.35f, rgb(0x2fd35b));
  }
  for (int i = 0; i < 7; ++i)
    sparkle(img, 8 + rng.uniform() * 62, 8 + rng.uniform() * 62, 4, rgb(0xeaffef, 0.95f));
  return img;
}

eng::Image paintShield() {
  eng::Image img(kShieldSide, kShieldSide);
  const float c = 61, r = 58;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      if (d > r + 1) continue;
      // A thin bright rim over a faint body reads as a bubble without hiding the egg.
      const float rim = smoothstep(r - 9, r - 1, d) * (1 - smoothstep(r - 1, r + 1, d));
      blend(img, x, y, rgb(0x8fd8ff, 0.12f + 0.6f * rim));
    }
  glow(img, c - 22, c - 24, 12, rgb(0xffffff, 0.7f));
  return img;
}

eng::Image paintFlame() {
  eng::Image img(kFlameWidth, kFlameHeight);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const float v = (y + 0.5f) / img.height;  // 0 at the egg, 1 at the tip
      const float half = 14 * (1 - v * v) + 1;
      const float d = std::fabs(x + 0.5f - 16) - half;
      const float a = coverage(d);
      if (a <= 0) continue;
      const Color hot = mix(rgb(0xfff4a0), rgb(0xff7a1a), v * 1.3f);
      blend(img, x, y, withAlpha(mix(hot, rgb(0xd8321c), std::max(0.0f, v - 0.6f) * 2), a * (1 - v * 0.5f)));
    }
  return img;
}

eng::Image paintParachute(int eggIndex) {
  const eng::Image egg = game::art::eggSprite(game::art::eggLookFor(eggIndex), 0, 1, kPpu);
  // The egg's centre is the picture's centre: the canopy above is mirrored by empty space below.
  const int canopyH = kCanopyHeight, w = kParachuteWidth;
  eng::Image img(w, egg.height + 2 * canopyH);
  const float ex = (w - egg.width) / 2.0f, ey = static_cast<float>(canopyH);
  const float cx = w / 2.0f, top = 6, rx = 70, ry = 40;
  const Color cloth = rgb(0xff5a5f), stripe = rgb(0xfff1e6);
  // Lines from the canopy's rim to the egg's shoulders.
  for (float s : {-1.0f, -0.45f, 0.45f, 1.0f})
    stroke(img, cx + s * rx * 0.95f, top + ry, cx + s * 14, ey + 22, 1.1f, rgb(0x5a4a42, 0.9f));
  drawShape(
      img, Box{0, 0, w, canopyH},
      [&](float x, float y) {
        const float dome = sdEllipse(x, y, cx, top + ry, rx, ry);
        return std::max(dome, (top + ry) - y);  // the upper half only
      },
      Style{},
      [&](float x, float) {
        const int band = static_cast<int>(std::floor((x - (cx - rx)) / (2 * rx / 5)));
        return band % 2 == 0 ? cloth : stripe;
      });
  blendImage(img, egg, static_cast<int>(ex), static_cast<int>(ey));
  return img;
}

}  // namespace

eng::Sprite boostBurst() {
  static eng::Sprite s;
  return once(s, kBurstSide, kBurstSide, &paintBurst);
}
eng::Sprite healSparkles() {
  static eng::Sprite s;
  return once(s, kHealSide, kHealSide, &paintHeal);
}
eng::Sprite shieldBubble() {
  static eng::Sprite s;
  return once(s, kShieldSide, kShieldSide, &paintShield);
}
eng::Sprite jetFlame() {
  static eng::Sprite s;
  return once(s, kFlameWidth, kFlameHeight, &paintFlame, {0.5f, 1.0f});
}
eng::Sprite parachuteEgg(int eggIndex) {
  static std::map<int, eng::Sprite> made;
  eng::Sprite& s = made[eggIndex];
  if (!s.valid()) {
    const art::PixelSize size = parachuteSize();
    s = picture(size.width, size.height, [eggIndex] { return paintParachute(eggIndex); }, {0.5f, 0.5f});
  }
  return s;
}

}  // namespace game::skillart
