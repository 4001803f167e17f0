#include "game/world/prop_pictures.h"

#include <cmath>

#include "game/art/effects_art.h"
#include "game/art/paint.h"

namespace game::props {

namespace {

using namespace art::paint;
constexpr int kPpu = 64;
// The mist is soft and wide: a low resolution does.
constexpr int kMistPpu = 32;

// `w` x `h` pixels (what `paint` makes) with the pivot at the middle.
eng::Sprite picture(bool drawn, int w, int h, std::function<eng::Image()> paint, int ppu = kPpu) {
  return eng::Sprite::paintedWhereDrawn(drawn, w, h, std::move(paint), {0.5f, 0.5f}, static_cast<float>(ppu));
}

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

eng::Sprite yolkSprite(bool drawn) {
  return picture(drawn, px(0.7f, kPpu), px(0.8f, kPpu), [] { return art::yolkPickup(kPpu); });
}

eng::Sprite cloudFogSprite(bool drawn) {
  // The cloud is made with its run's scene but starts out of view.
  constexpr float w = 2.6f, h = 2.0f;
  return picture(drawn, static_cast<int>(w * kPpu), static_cast<int>(h * kPpu), [] {
    return cloudy(w, h, {1, 1, 1, 1}, 11);
  });
}

std::vector<eng::Sprite> spikeSprites() {
  std::vector<eng::Sprite> out;
  // Painted when first drawn: a run starts with the cloud out of view.
  const int side = art::spikeBallSize(kPpu);
  for (int k = 0; k < art::kSpikeVariants; ++k)
    out.push_back(eng::Sprite::painted(
        side, side, [k] { return art::spikeBall(k, kPpu); }, {0.5f, 0.5f}, static_cast<float>(kPpu)));
  return out;
}

std::vector<eng::Sprite> mistSprites(bool drawn) {
  std::vector<eng::Sprite> out;
  for (int k = 0; k < art::kMistVariants; ++k)
    out.push_back(picture(
        drawn, px(6.0f, kMistPpu), px(1.5f, kMistPpu), [k] { return art::mist(k, kMistPpu); }, kMistPpu));
  return out;
}

std::vector<eng::Sprite> birdSprites(bool drawn) {
  // Wings up, level, down, level: one flap (the level frame painted once for both).
  std::vector<eng::Sprite> frames;
  for (int frame = 0; frame < 3; ++frame)
    frames.push_back(
        picture(drawn, px(0.7f, kPpu), px(0.6f, kPpu), [frame] { return art::bird(frame, kPpu); }));
  return {frames[0], frames[1], frames[2], frames[1]};
}

}  // namespace game::props
