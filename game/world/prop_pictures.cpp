#include "game/world/prop_pictures.h"

#include <cmath>

#include "game/art/paint.h"

namespace game::props {

namespace {

using namespace art::paint;
constexpr int kPpu = 64;

eng::Sprite make(Image img) { return eng::Sprite::fromImage(std::move(img), {0.5f, 0.5f}, static_cast<float>(kPpu)); }

Image cloudy(float w, float h, Color c, std::uint32_t seed) {
  Image img(static_cast<int>(w * kPpu), static_cast<int>(h * kPpu));
  Pen pen{img, static_cast<float>(kPpu), 0, static_cast<float>(img.height)};
  Rng rng(seed);
  Style st = pen.style(c, 0.25f, 0);
  st.shading = 0.35f;
  for (int i = 0; i < 6; ++i) {
    const float r = rng.range(0.22f, 0.34f) * h;
    const float u = rng.range(r, w - r), v = rng.range(r, h - r);
    pen.circle(u, v, r, st);
  }
  return img;
}

}  // namespace

eng::Sprite yolkSprite() {
  Image img(56, 56);
  Pen pen{img, static_cast<float>(kPpu), 0, 56};
  Style st = pen.style(rgb(0xFFB300), 0.2f, 2);
  st.gloss = 0.9f;
  pen.circle(0.4375f, 0.4375f, 0.38f, st);
  sparkle(img, 20, 18, 6, {1, 1, 1, 0.9f});
  return make(std::move(img));
}

eng::Sprite cloudFogSprite() { return make(cloudy(2.6f, 2.0f, {1, 1, 1, 1}, 11)); }

eng::Sprite puffSprite() { return make(cloudy(1.6f, 1.0f, {1, 1, 1, 1}, 23)); }

std::vector<eng::Sprite> spikeSprites() {
  std::vector<eng::Sprite> out;
  const Color tones[] = {rgb(0x3A3346), rgb(0x4B3F5C), rgb(0x2D2A33)};
  for (int k = 0; k < 3; ++k) {
    Image img(80, 80);
    Style st;
    st.fill = tones[k];
    st.outlineWidth = 1.5f;
    st.bevel = 6;
    st.gloss = 0.4f;
    const int points = 7 + 2 * k;
    drawShape(img, Box::all(img), [=](float x, float y) { return sdStar(x, y, 40, 40, 38, 16, points); }, st);
    out.push_back(make(std::move(img)));
  }
  return out;
}

std::vector<eng::Sprite> mistSprites() {
  std::vector<eng::Sprite> out;
  for (std::uint32_t k = 0; k < 3; ++k) out.push_back(make(cloudy(3.0f, 1.2f, {1, 1, 1, 0.8f}, 40 + k)));
  return out;
}

std::vector<eng::Sprite> birdSprites() {
  std::vector<eng::Sprite> out;
  const float lift[] = {0.35f, 0.1f, -0.2f, 0.1f};
  for (float l : lift) {
    Image img(64, 40);
    Pen pen{img, static_cast<float>(kPpu), 0, 40};
    const Color ink = rgb(0x2B2B3A);
    pen.line(0.5f, 0.3f, 0.12f, 0.3f + l, 0.045f, ink);
    pen.line(0.5f, 0.3f, 0.88f, 0.3f + l, 0.045f, ink);
    pen.circle(0.5f, 0.29f, 0.07f, pen.style(ink, 0.02f, 0));
    out.push_back(make(std::move(img)));
  }
  return out;
}

}  // namespace game::props
