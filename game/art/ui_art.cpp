/*
 * Paints interface pictures in code: the three layers of a stretchable box, the menu background
 * and a tile cover with a lock. A box picture is a square of two borders plus a two-pixel middle,
 * with the rounded corners inside the border so that stretching the middle leaves them alone. Body
 * and gloss both take their border from boxBorder(), so equal radius and lip give pictures of
 * equal size that line up; the shadow has a wider border rule of its own. The background is
 * painted from back to front, each layer over the last.
 */
#include "game/art/ui_art.h"

#include <algorithm>
#include <cmath>

#include "game/art/paint.h"

namespace game::art {

using namespace paint;

namespace {
// Two pixels of the middle stretch; everything else is corners and edges.
constexpr int kMiddle = 2;
}  // namespace

// Radius 10 and lip 4 give a border of 16 and a picture 34 pixels wide. The minimums must match
// those boxBody() and boxGloss() apply to their own arguments, or corner and lip may no longer fit
// the border.
int boxBorder(int radiusPx, int lipPx) { return std::max(radiusPx, 2) + std::max(lipPx, 0) + 2; }

// Blur counts twice because the fade reaches one blur outside the edge and one inside it: radius
// 10 and blur 4 give 18.
int boxShadowBorder(int radiusPx, int blurPx) { return std::max(radiusPx, 1) + 2 * std::max(blurPx, 1); }

SlicedImage boxBody(int radiusPx, int lipPx, float outlinePx) {
  const int b = boxBorder(radiusPx, lipPx);
  radiusPx = std::max(radiusPx, 2);
  lipPx = std::max(lipPx, 0);
  const int n = 2 * b + kMiddle;
  SlicedImage out{Image(n, n), b};
  const float S = static_cast<float>(n), r = static_cast<float>(radiusPx);
  const float top = 1.0f, bottom = S - 1.0f;
  // With radius 10 and lip 4, S is 34, bottom 33 and the lip starts at y = 29. The bottom border
  // starts at 18, so the lip keeps its height when the middle is stretched.
  const float lipTop = bottom - static_cast<float>(lipPx);
  auto whole = [=](float x, float y) {
    return sdBox(x, y, S * 0.5f, (top + bottom) * 0.5f, S * 0.5f - 1.0f, (bottom - top) * 0.5f, r);
  };
  Style st;
  st.fill = {1, 1, 1, 1};
  st.outline = {0.36f, 0.33f, 0.42f, 0.95f};
  st.outlineWidth = outlinePx;
  st.shading = 0.35f;
  st.bevel = std::max(3.0f, r * 0.6f);
  const Color face{1, 1, 1, 1}, lip{0.66f, 0.63f, 0.72f, 1};
  drawShape(out.image, Box::all(out.image), whole, st, [=](float, float y) {
    if (lipPx > 0 && y > lipTop) return lip;
    // The face darkens a little towards its lower edge.
    return mixRgb(face, {0.9f, 0.89f, 0.93f, 1}, smoothstep(top + r, lipTop, y));
  });
  return out;
}

SlicedImage boxGloss(int radiusPx, int lipPx) {
  const int b = boxBorder(radiusPx, lipPx);
  radiusPx = std::max(radiusPx, 2);
  const int n = 2 * b + kMiddle;
  SlicedImage out{Image(n, n), b};
  const float S = static_cast<float>(n), r = static_cast<float>(radiusPx);
  // A band inside the upper rim, strongest at the top and gone by the end of the top border.
  const float inset = std::max(2.5f, r * 0.18f);
  // The band is the same on both sides of the middle column: the left half is painted and mirrored
  // (the distances are of |x - centre|, so the mirrored pixel is the same to the bit).
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < (n + 1) / 2; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float d = sdBox(px, py, S * 0.5f, S * 0.5f, S * 0.5f - 1 - inset, S * 0.5f - 1 - inset,
                            std::max(1.0f, r - inset));
      if (d > 0.5f) continue;
      // Radius 20 and lip 4 give a border of 26 and an inset of 3.6, so the band fades from y =
      // 4.6 to 24.7. The middle rows start at 26 and stay clear, so stretching cannot smear the
      // gloss.
      const float fade = 1.0f - smoothstep(1 + inset, static_cast<float>(b) * 0.95f, py);
      const float a = coverage(d) * fade * 0.42f;
      if (a > 0) out.image.at(x, y) = out.image.at(n - 1 - x, y) = Image::pack({1, 1, 1, a});
    }
  return out;
}

SlicedImage boxShadow(int radiusPx, int blurPx, float opacity) {
  const int b = boxShadowBorder(radiusPx, blurPx);
  radiusPx = std::max(radiusPx, 1);
  blurPx = std::max(blurPx, 1);
  const int n = 2 * b + kMiddle;
  SlicedImage out{Image(n, n), b};
  const float S = static_cast<float>(n), blur = static_cast<float>(blurPx);
  // The edge is pulled in by one blur, so d reaches `blur` at the picture's border and the shadow
  // fades out just there. On the edge itself, d = 0, it has half of `opacity`.
  const float half = S * 0.5f - blur;
  // Symmetric about both middle lines: one quarter is painted and mirrored into the other three
  // (bit for bit, as in boxGloss).
  for (int y = 0; y < (n + 1) / 2; ++y)
    for (int x = 0; x < (n + 1) / 2; ++x) {
      const float d = sdBox(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, S * 0.5f, S * 0.5f,
                            half, half, static_cast<float>(radiusPx));
      const float a = opacity * (1.0f - smoothstep(-blur, blur, d));
      if (a <= 0.002f) continue;
      const std::uint32_t p = Image::pack({0.08f, 0.05f, 0.16f, a});
      out.image.at(x, y) = out.image.at(n - 1 - x, y) = p;
      out.image.at(x, n - 1 - y) = out.image.at(n - 1 - x, n - 1 - y) = p;
    }
  return out;
}

}  // namespace game::art

namespace game::art {

namespace {

// x is a fraction of the picture's width and the result a fraction of its height from the top, so
// the ridge keeps its shape at any size. The flowers call it with the near hill's values to follow
// the same ridge.
float hillHeight(float x, float base, float amp, float phase, std::uint32_t seed) {
  return base +
         amp * (0.6f * std::sin(x * 2.3f + phase) + 0.4f * (noise1(x * 3.1f + phase, seed) - 0.5f) * 2.0f);
}

}  // namespace

eng::Image menuBackdrop(int w, int h, bool dusk) {
  Image img(std::max(w, 16), std::max(h, 16));
  const float W = static_cast<float>(img.width), H = static_cast<float>(img.height);
  const Color skyTop = dusk ? rgb(0x4B3F8F) : rgb(0x5DB8F2);
  const Color skyLow = dusk ? rgb(0xF7A072) : rgb(0xD6F0FF);
  for (int y = 0; y < img.height; ++y) {
    const Color c = mixRgb(skyTop, skyLow, smoothstep(0, H * 0.75f, static_cast<float>(y)));
    for (int x = 0; x < img.width; ++x) img.at(x, y) = Image::pack(c);
  }
  // The sun (or the low evening sun) with its glow.
  const float sx = W * 0.8f, sy = dusk ? H * 0.55f : H * 0.2f, sr = H * 0.07f;
  glow(img, sx, sy, sr * 4.5f, dusk ? rgb(0xFFD29A, 0.55f) : rgb(0xFFF6C8, 0.6f));
  disc(img, sx, sy, sr, dusk ? rgb(0xFFC46B) : rgb(0xFFF3B0));
  // Soft clouds: blobs with flat undersides.
  Rng rng(dusk ? 77u : 41u);
  // Clouds and flowers draw from the same generator, so changing the draws here moves the flowers
  // too.
  for (int i = 0; i < 6; ++i) {
    // Each cloud keeps to its own slot, so they spread out yet look irregular: cloud 0 is centred
    // between about -3% and 8% of the width, cloud 5 between 88% and 99%.
    const float cx = W * (static_cast<float>(i) + rng.range(0.1f, 0.7f)) / 5.5f - W * 0.05f;
    const float cy = H * rng.range(0.12f, 0.42f), s = H * rng.range(0.045f, 0.07f);
    Style st;
    st.fill = dusk ? rgb(0xF8D6E0) : rgb(0xFFFFFF);
    st.shading = 0.25f;
    st.bevel = s * 0.8f;
    st.opacity = 0.92f;
    drawShape(
        img, Box::around(cx, cy, s * 3.6f, s * 2.2f),
        [=](float x, float y) {
          float d = sdCircle(x, y, cx - s * 1.6f, cy + s * 0.3f, s * 1.05f);
          d = smin(d, sdCircle(x, y, cx, cy - s * 0.35f, s * 1.5f), s * 0.6f);
          d = smin(d, sdCircle(x, y, cx + s * 1.7f, cy + s * 0.25f, s * 1.1f), s * 0.6f);
          // Cuts the shape at 0.95 s below cy, where the outer blobs would reach 1.35 s; this
          // makes the underside flat.
          return std::max(d, y - (cy + s * 0.95f));
        },
        st);
  }
  // Two hills, the far one paler.
  struct Hill {
    float base, amp, phase;
    Color top, deep;
    std::uint32_t seed;
  };
  const Hill hills[2] = {
      {0.72f, 0.05f, 1.3f, dusk ? rgb(0x6E8F5A) : rgb(0xA5DC7A), dusk ? rgb(0x4F6B45) : rgb(0x86C864), 3},
      {0.84f, 0.045f, 4.1f, dusk ? rgb(0x4E7B3C) : rgb(0x6CC04A), dusk ? rgb(0x365A2A) : rgb(0x4E9C36), 9},
  };
  for (const Hill& hl : hills) {
    for (int x = 0; x < img.width; ++x) {
      const float u = static_cast<float>(x) / W;
      const float top = H * hillHeight(u, hl.base, hl.amp, hl.phase, hl.seed);
      // Starts just above the ridge so that its edge row gets partial cover. With top = 100.3, row
      // 99 gets nothing, row 100 an alpha of 0.7 and row 101 full cover.
      for (int y = std::max(0, static_cast<int>(top) - 1); y < img.height; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        const float a = eng::clamp01(py - top + 0.5f);
        if (a <= 0) continue;
        // A brighter grass rim, then the hill darkening downwards.
        Color c = mixRgb(hl.top, hl.deep, smoothstep(top, H, py));
        if (py - top < 3.0f) c = lighten(c, 0.25f);
        blend(img, x, y, withAlpha(c, a));
      }
    }
  }
  // A few flowers on the near hill.
  for (int i = 0; i < 26; ++i) {
    const float u = rng.range(0.0f, 1.0f);
    const float top = H * hillHeight(u, hills[1].base, hills[1].amp, hills[1].phase, hills[1].seed);
    const float fy = top + rng.range(6.0f, H * 0.12f);
    const Color petal = i % 3 == 0 ? rgb(0xFFFFFF) : (i % 3 == 1 ? rgb(0xFFD54F) : rgb(0xF48FB1));
    disc(img, u * W, fy, H * 0.006f, withAlpha(petal, dusk ? 0.6f : 0.95f));
  }
  return img;
}

}  // namespace game::art

#include "game/art/icon_art.h"

namespace game::art {

eng::Image tileCover(int w, int h, int radiusPx) {
  Image img(std::max(w, 8), std::max(h, 8));
  const float W = static_cast<float>(img.width), H = static_cast<float>(img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const float d = sdBox(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, W * 0.5f, H * 0.5f,
                            W * 0.5f - 1, H * 0.5f - 1, static_cast<float>(radiusPx));
      const float a = coverage(d) * 0.5f;
      if (a > 0) img.at(x, y) = Image::pack({0.14f, 0.1f, 0.26f, a});
    }
  // The lock is sized by the shorter side and centred at 42% of the height, a little above the
  // middle. A 100 × 80 cover gets a 28 pixel lock with its corner at (36, 19).
  const int side = static_cast<int>(std::min(W, H) * 0.36f);
  const Image lock = glyphSprite(Icon::Lock, side);
  blendImage(img, lock, (img.width - side) / 2, static_cast<int>(H * 0.42f) - side / 2);
  return img;
}

}  // namespace game::art
