/*
 * Checks that eng::copyTexture leaves exactly the bytes that SDL_RenderCopy leaves, on an
 * offscreen frame. The fixture opens the renderer, and same() runs both copies from one random
 * starting frame with the same clip, tint and queued fill, then compares the whole buffers. The
 * tests feed it a table of named edge cases, an image whose rows are opaque, clear or nearly
 * clear, and 150 random copies. The random generators have fixed seeds, so a failing copy comes up
 * again on the next run.
 */
#include "engine/render/blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace {

// One offscreen frame; each copy is made twice from the same starting bytes, once by SDL alone
// and once through copyTexture, and every byte of the two results must agree.
class Copy : public ::testing::Test {
 protected:
  static constexpr int kW = 300, kH = 200;
  // A failed ASSERT here keeps the test body from running, so the tests may use surface() without
  // checking it for null.
  void SetUp() override { ASSERT_TRUE(renderer().open({.windowed = false, .width = kW, .height = kH})); }
  eng::Renderer& renderer() { return e.system<eng::Renderer>(); }
  SDL_Renderer* sdl() { return renderer().sdlRenderer(); }
  SDL_Surface* surface() { return renderer().offscreenSurface(); }
  std::uint8_t* bytes() { return static_cast<std::uint8_t*>(surface()->pixels); }
  // Counts by pitch, not by width, so any padding at the end of a row is restored and compared
  // too.
  size_t size() { return static_cast<size_t>(surface()->pitch) * kH; }

  // A texture of every kind of pixel: opaque, clear, and all alphas between, colours at random.
  static std::shared_ptr<eng::Texture> texture(int w, int h, std::mt19937& rng) {
    eng::Image img(w, h);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
      const std::uint32_t alpha = i % 3 == 0 ? 255 : (i % 3 == 1 ? 0 : rng() & 255);
      // Alpha sits in the top byte and the three colour bytes below it; the shift binds tighter
      // than the |.
      img.pixels[i] = (rng() & 0xFFFFFFu) | alpha << 24;
    }
    return eng::Texture::create(std::move(img));
  }

  // Both ways from the same starting frame; a fill is queued before each copy, so the copy must
  // come after it. Returns whether the frames agree.
  bool same(eng::Texture& t, SDL_Rect src, SDL_Rect dst, SDL_Color mod, const SDL_Rect* clip,
            std::mt19937& rng) {
    std::vector<std::uint8_t> start(size());
    for (auto& b : start) b = static_cast<std::uint8_t>(rng());
    SDL_Texture* tex = t.sdlTexture();
    // The tint and fade are stored on the texture, since copyTexture is handed only the texture
    // and the two rectangles. Setting them before the loop gives both passes the same values.
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    std::vector<std::uint8_t> result[2];
    for (int k = 0; k < 2; ++k) {
      // Writes straight into the surface behind SDL's back. That works only because the previous
      // pass ended with a flush, so no queued command can land on the fresh bytes.
      std::memcpy(bytes(), start.data(), size());
      SDL_RenderSetClipRect(sdl(), clip);
      SDL_SetRenderDrawColor(sdl(), 40, 90, 200, 130);
      // Three full-width rows starting at the middle of the target: a dst of {10, 10, 20, 20} puts
      // them at y 20 to 22. If the copy were made ahead of the queued fill, the band would end up
      // on top and the bytes would differ.
      const SDL_Rect band{0, dst.y + dst.h / 2, kW, 3};
      SDL_RenderFillRect(sdl(), &band);
      if (k == 0)
        SDL_RenderCopy(sdl(), tex, &src, &dst);
      else
        eng::copyTexture(sdl(), surface(), t, src, dst);
      // SDL may hold draw commands back in a queue, so without this the bytes would be read before
      // the drawing reached them.
      SDL_RenderFlush(sdl());
      SDL_RenderSetClipRect(sdl(), nullptr);
      // Takes a copy, because the second pass overwrites the same surface.
      result[k].assign(bytes(), bytes() + size());
    }
    return result[0] == result[1];
  }

  eng::Engine e;
};

TEST_F(Copy, MatchesSdlByteForByte) {
  std::mt19937 rng(7);
  auto t = texture(64, 48, rng);
  // Covers x 20 to 219 and y 10 to 159; the clipped cases below are placed against these edges.
  const SDL_Rect clip{20, 10, 200, 150};
  struct Case {
    const char* what;
    SDL_Rect src, dst;
    SDL_Color mod;
    const SDL_Rect* clip;
  };
  // Each entry sets a scale, a tint or an edge against the 64x48 texture and the 300x200 frame.
  // For instance, "source beyond the texture" asks for columns 40 to 79 of 64 and rows 30 to 69 of
  // 48, and "outside the clip rect" starts at x 230, past the clip's last column, 219.
  const Case cases[] = {
      {"halved, tinted and faded (a box's slice)",
       {0, 0, 40, 40},
       {10, 10, 20, 20},
       {60, 70, 90, 230},
       nullptr},
      {"a 2-pixel middle stretched", {30, 0, 2, 48}, {50, 20, 180, 30}, {255, 255, 255, 255}, nullptr},
      {"odd ratios both ways", {3, 5, 37, 29}, {7, 9, 101, 13}, {200, 10, 255, 255}, nullptr},
      {"one axis unscaled", {0, 0, 64, 10}, {0, 0, 64, 37}, {255, 255, 255, 90}, nullptr},
      {"unscaled, modulated", {5, 5, 30, 30}, {100, 100, 30, 30}, {128, 128, 255, 255}, nullptr},
      {"unscaled, plain (SDL's own blitter)",
       {5, 5, 30, 30},
       {100, 100, 30, 30},
       {255, 255, 255, 255},
       nullptr},
      {"alpha modulated to nothing", {0, 0, 64, 48}, {10, 10, 32, 24}, {255, 255, 255, 0}, nullptr},
      {"the whole frame", {0, 0, 64, 48}, {0, 0, kW, kH}, {255, 200, 100, 200}, nullptr},
      {"inside the clip rect", {0, 0, 64, 48}, {30, 20, 100, 50}, {90, 255, 90, 255}, &clip},
      {"cut by the clip rect", {0, 0, 64, 48}, {0, 0, 100, 50}, {90, 255, 90, 255}, &clip},
      {"unscaled, modulated, cut by the clip rect",
       {0, 0, 64, 48},
       {0, 0, 64, 48},
       {90, 255, 90, 200},
       &clip},
      {"past the left and top edges", {0, 0, 64, 48}, {-10, -7, 40, 30}, {255, 255, 255, 255}, nullptr},
      {"past the left and top edges, faded", {0, 0, 64, 48}, {-10, -7, 40, 30}, {255, 255, 255, 49}, nullptr},
      {"past the right and bottom edges", {0, 0, 64, 48}, {280, 190, 40, 30}, {255, 255, 255, 200}, nullptr},
      {"past the edges and cut by the clip rect",
       {0, 0, 64, 48},
       {-30, 100, 90, 70},
       {20, 15, 31, 153},
       &clip},
      {"outside the frame", {0, 0, 64, 48}, {400, 10, 40, 30}, {255, 255, 255, 255}, nullptr},
      {"above the frame, tinted", {0, 0, 64, 48}, {30, -60, 40, 30}, {20, 15, 31, 153}, nullptr},
      {"outside the clip rect", {0, 0, 64, 48}, {230, 170, 40, 20}, {20, 15, 31, 153}, &clip},
      {"source beyond the texture", {40, 30, 40, 40}, {10, 10, 20, 20}, {255, 255, 255, 255}, nullptr},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the label tells which one failed.
  for (const Case& c : cases) EXPECT_TRUE(same(*t, c.src, c.dst, c.mod, c.clip, rng)) << c.what;
}

TEST_F(Copy, RowsWhollyOpaqueOrWhollyClearMatchSdl) {
  // Rows of one kind each, as in a box's flat middle or a gloss's empty lower part: an opaque row is
  // copied and a clear one skipped, which must come to the bytes SDL's blend gives.
  std::mt19937 rng(5);
  eng::Image img(40, 30);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // Rows go in threes: opaque, clear, and clear except for column 7. The third kind must not
      // be skipped as clear, which a check of only the row's ends would do.
      const std::uint32_t alpha = y % 3 == 0 ? 255 : (y % 3 == 1 ? 0 : (x == 7 ? 255 : 0));
      img.pixels[static_cast<size_t>(y * img.width + x)] = (rng() & 0xFFFFFFu) | alpha << 24;
    }
  auto t = eng::Texture::create(std::move(img));
  const struct {
    const char* what;
    SDL_Rect src, dst;
    SDL_Color mod;
  } cases[] = {
      {"stretched, tinted, opaque", {0, 0, 40, 30}, {5, 5, 170, 120}, {200, 150, 90, 255}},
      {"stretched, tinted and faded", {0, 0, 40, 30}, {5, 5, 170, 120}, {200, 150, 90, 200}},
      {"halved, tinted", {0, 0, 40, 30}, {100, 50, 20, 15}, {90, 255, 255, 255}},
      {"unscaled, tinted", {0, 0, 40, 30}, {200, 100, 40, 30}, {128, 128, 255, 255}},
  };
  for (const auto& c : cases) EXPECT_TRUE(same(*t, c.src, c.dst, c.mod, nullptr, rng)) << c.what;
}

TEST_F(Copy, MatchesSdlOverManyRandomCopies) {
  std::mt19937 rng(11);
  for (int i = 0; i < 150; ++i) {
    const int tw = 1 + static_cast<int>(rng() % 90), th = 1 + static_cast<int>(rng() % 90);
    auto t = texture(tw, th, rng);
    SDL_Rect s{static_cast<int>(rng() % tw), static_cast<int>(rng() % th), 0, 0};
    // Keeps the source inside the texture and never empty: with tw 10 and s.x 7 the width is 1 to
    // 3.
    s.w = 1 + static_cast<int>(rng() % (tw - s.x));
    s.h = 1 + static_cast<int>(rng() % (th - s.y));
    SDL_Rect d{0, 0, 1 + static_cast<int>(rng() % 250), 1 + static_cast<int>(rng() % 190)};
    // Mostly on the frame, some running off it, a few past it.
    d.x = static_cast<int>(rng() % (kW + d.w)) - d.w / 2;
    // For a height of 100 this gives -50 to 249, so a copy may hang over the top, hang over the
    // bottom or start below the frame's 200 rows.
    d.y = static_cast<int>(rng() % (kH + d.h)) - d.h / 2;
    // Braced initialisers are evaluated left to right, so the seed gives the same colour channels
    // on every run.
    SDL_Color m{static_cast<Uint8>(rng()), static_cast<Uint8>(rng()), static_cast<Uint8>(rng()),
                static_cast<Uint8>(rng())};
    // Every third copy is untinted: fully opaque when i is odd, with the random fade kept when i
    // is even.
    if (i % 3 == 0) m = {255, 255, 255, static_cast<Uint8>(i % 2 ? 255 : m.a)};
    // Drawn from the generator even when unused, so the sequence does not depend on which copies
    // are clipped. Its far edge may lie beyond the frame.
    const SDL_Rect clip{static_cast<int>(rng() % kW), static_cast<int>(rng() % kH),
                        1 + static_cast<int>(rng() % kW), 1 + static_cast<int>(rng() % kH)};
    // Stops at the first mismatch, with the rectangles needed to repeat it.
    ASSERT_TRUE(same(*t, s, d, m, i % 4 == 0 ? &clip : nullptr, rng))
        << "copy " << i << ": texture " << tw << "x" << th << ", " << s.x << "," << s.y << " " << s.w << "x"
        << s.h << " to " << d.x << "," << d.y << " " << d.w << "x" << d.h;
  }
}

}  // namespace
