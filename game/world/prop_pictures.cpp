#include "game/world/prop_pictures.h"

#include <cmath>

#include "game/art/effects_art.h"
#include "game/art/paint.h"

namespace game::props {

namespace {

using namespace art::paint;
constexpr int kPpu = 64;

eng::Sprite make(Image img) {
  return eng::Sprite::fromImage(std::move(img), {0.5f, 0.5f}, static_cast<float>(kPpu));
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

eng::Sprite yolkSprite() { return make(art::yolkPickup(kPpu)); }

eng::Sprite cloudFogSprite() {
  // Painted on a helper thread: the cloud is made with its run's scene but starts out of view.
  constexpr float w = 2.6f, h = 2.0f;
  return eng::Sprite::paintedAhead(
      static_cast<int>(w * kPpu), static_cast<int>(h * kPpu),
      [] {
        return cloudy(w, h, {1, 1, 1, 1}, 11);
      },
      {0.5f, 0.5f}, static_cast<float>(kPpu));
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

std::vector<eng::Sprite> mistSprites() {
  std::vector<eng::Sprite> out;
  for (int k = 0; k < art::kMistVariants; ++k)
    out.push_back(eng::Sprite::fromImage(art::mist(k, 32), {0.5f, 0.5f}, 32.0f));
  return out;
}

std::vector<eng::Sprite> birdSprites() {
  // Wings up, level, down, level: one flap.
  std::vector<eng::Sprite> out;
  for (int frame : {0, 1, 2, 1}) out.push_back(make(art::bird(frame, kPpu)));
  return out;
}

}  // namespace game::props
