/*
 * Checks that eng::fillRect gives the same bytes as SDL_RenderFillRectF. Pair holds two
 * identically patterned surfaces; fill() draws one rectangle on both, each by its own path, and
 * same() compares them. The tests cover each alpha value for four colours, rectangles and clips
 * that cross or miss the surface, and the order of a fill after a queued clear.
 */
#include "engine/render/fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Two software renderers on RGBA32 surfaces holding the same pattern: one filled by SDL alone, the
// other through fillRect's own path. Every byte must agree.
struct Pair {
  // With 256 columns, the first channel takes each byte value once in every row.
  static constexpr int kW = 256, kH = 8;
  SDL_Surface* s[2];
  SDL_Renderer* r[2];
  Pair() {
    for (int k = 0; k < 2; ++k) {
      s[k] = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
      r[k] = SDL_CreateSoftwareRenderer(s[k]);
      // SDL's default draw mode overwrites the target; without blending, alpha would not mix with
      // the pattern.
      SDL_SetRenderDrawBlendMode(r[k], SDL_BLENDMODE_BLEND);
      // Every byte value in every channel, each row shifted so the channels meet all combinations.
      auto* p = static_cast<std::uint8_t*>(s[k]->pixels);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          for (int c = 0; c < 4; ++c)
            p[y * s[k]->pitch + x * 4 + c] = static_cast<std::uint8_t>(x * (c + 1) + y * 31 + c * 67);
    }
  }
  ~Pair() {
    for (int k = 0; k < 2; ++k) {
      // The renderer draws into the surface, so it goes first.
      SDL_DestroyRenderer(r[k]);
      SDL_FreeSurface(s[k]);
    }
  }
  void fill(const SDL_FRect& rect, SDL_Color c) {
    SDL_SetRenderDrawColor(r[0], c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r[0], &rect);
    // Both sides are flushed so that same() compares finished pixels.
    SDL_RenderFlush(r[0]);
    eng::fillRect(r[1], s[1], rect, c);
    SDL_RenderFlush(r[1]);
  }
  bool same() const {
    return std::memcmp(s[0]->pixels, s[1]->pixels, static_cast<size_t>(s[0]->pitch * kH)) == 0;
  }
};

TEST(FillRect, BlendsExactlyAsSdlForEveryAlpha) {
  const SDL_Color colours[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {37, 140, 251, 0}, {1, 254, 128, 0}};
  for (SDL_Color c : colours)
    for (int a = 0; a < 256; ++a) {
      // A fresh pair for each alpha, so each blend starts from the full pattern and not from the
      // last result.
      Pair p;
      c.a = static_cast<std::uint8_t>(a);
      p.fill({0, 0, Pair::kW, Pair::kH}, c);
      ASSERT_TRUE(p.same()) << "colour " << int(c.r) << "," << int(c.g) << "," << int(c.b) << " alpha " << a;
    }
}

TEST(FillRect, KeepsToTheRectTheClipAndTheSurface) {
  struct Case {
    const char* what;
    SDL_FRect rect;
    bool clip;
    SDL_Rect clipRect;
  };
  const Case cases[] = {
      {"inner rect", {10, 2, 50, 3}, false, {}},
      {"rect past the edges", {-20, -3, 400, 40}, false, {}},
      {"rect outside", {300, 0, 10, 8}, false, {}},
      {"clip rect", {0, 0, 256, 8}, true, {30, 1, 100, 4}},
      {"clip and rect apart", {0, 0, 20, 8}, true, {100, 0, 10, 8}},
      {"fractional rect (left to SDL)", {10.5f, 1.25f, 20.5f, 3}, false, {}},
  };
  for (const Case& k : cases) {
    Pair p;
    // The clip is set on both renderers; fillRect gets no clip argument and has to honour the
    // renderer's own.
    if (k.clip)
      for (auto* r : p.r) SDL_RenderSetClipRect(r, &k.clipRect);
    p.fill(k.rect, {200, 30, 90, 120});
    p.fill(k.rect, {20, 230, 9, 255});  // opaque
    EXPECT_TRUE(p.same()) << k.what;
  }
}

TEST(FillRect, DrawsAfterWhatWasQueuedBefore) {
  Pair p;
  for (int k = 0; k < 2; ++k) {
    SDL_SetRenderDrawColor(p.r[k], 10, 20, 30, 255);
    // Left unflushed on purpose: a fill that wrote to the surface before this clear ran would be
    // wiped out.
    SDL_RenderClear(p.r[k]);
  }
  p.fill({0, 0, Pair::kW, Pair::kH}, {0, 0, 0, 100});
  EXPECT_TRUE(p.same());
  const auto* px = static_cast<const std::uint8_t*>(p.s[1]->pixels);
  // Byte 2 is blue: 30 * 155 / 255 gives 18, while a clear that came last would leave 30.
  EXPECT_EQ(px[2], 30 * 155 / 255);  // the clear came first, then the darkening
}

}  // namespace
