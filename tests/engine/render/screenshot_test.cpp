/*
 * Checks what the renderer puts on screen by capturing frames, or saving and reloading one, and
 * probing pixels at worked-out positions. The Frame fixture supplies a camera and an offscreen
 * renderer at a scale of ten pixels per unit; its tests place sprites, text and trails and then
 * call capture(). Others cover pictures painted on demand or ahead of time, cached text, a
 * renderer that was never opened, one reopened several times, and a window. The stb_image
 * implementation is compiled here, so no other source in the same binary may define it too.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/render/text_texture.h"
#include "engine/render/trail_renderer.h"

namespace {

// Pixels are packed with red in the lowest byte and alpha in the highest, so kRed is 0xFF0000FF.
constexpr std::uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u;
const eng::Color kBackground{0.2f, 0.4f, 0.6f, 1};
// Packed by the engine's own conversion, so the comparisons do not depend on how 0.2 or 0.6 is
// rounded.
const std::uint32_t kBackgroundPixel = eng::Image::pack(kBackground);

eng::Sprite solid(int w, int h, std::uint32_t px, eng::Vec2 pivot = {0.5f, 0.5f}) {
  eng::Image img(w, h);
  for (auto& p : img.pixels) p = px;
  return eng::Sprite::fromImage(std::move(img), pivot, 10);  // 10 pixels per unit
}

// A 320x180 offscreen frame with orthoSize 9: 10 output pixels per world unit, origin at (160, 90).
class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::SceneObject& cam = e.create("Main Camera");
    // orthoSize is half the visible height: 18 units over 180 rows gives the ten pixels per unit.
    cam.add<eng::Camera>().orthoSize = 9;
    cam.get<eng::Camera>()->background = kBackground;
    e.activate(cam);
    ASSERT_TRUE(renderer().open({.windowed = false, .width = 320, .height = 180}));
  }
  eng::Renderer& renderer() { return e.system<eng::Renderer>(); }
  // Position and depth are set before activation, so the object is never live at a default place.
  eng::SpriteRenderer& sprite(eng::Sprite s, eng::Vec2 at, float depth = 0) {
    eng::SceneObject& o = e.create("s");
    o.setPosition(at);
    o.setDepth(depth);
    auto& sr = o.add<eng::SpriteRenderer>(std::move(s));
    e.activate(o);
    return sr;
  }
  eng::Engine e;
};

TEST_F(Frame, ScreenshotIsAPngWithBackgroundAndSpriteInPlace) {
  sprite(solid(20, 10, kRed), {3, 2});  // 2x1 units centred at (3, 2): pixels x 180..199, y 65..74
  e.step(1 / 60.f);
  const std::string path = (std::filesystem::temp_directory_path() / "td_render_shot.png").string();
  // Removes a file left by an earlier run, which could otherwise pass for this screenshot.
  std::remove(path.c_str());
  ASSERT_TRUE(renderer().saveScreenshot(path));

  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, which the index arithmetic
  // in at() relies on.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 180);
  auto at = [&](int x, int y) {
    const unsigned char* p = data + (static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 4;
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24));
  };
  EXPECT_EQ(at(5, 5), kBackgroundPixel);
  // The first two sprite probes sit one pixel inside opposite corners; the two background probes
  // sit just left of column 180 and just above row 65. A shift of a few pixels or a flipped y axis
  // would fail.
  EXPECT_EQ(at(181, 66), kRed);
  EXPECT_EQ(at(198, 73), kRed);
  EXPECT_EQ(at(178, 70), kBackgroundPixel);
  EXPECT_EQ(at(190, 62), kBackgroundPixel);
  stbi_image_free(data);
  std::remove(path.c_str());
}

TEST_F(Frame, PivotRotationFlipAndDepthPlaceThePixels) {
  // A 2x1-unit sprite, left half red and right half green, placed on its bottom-left corner.
  eng::Image img(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) img.at(x, y) = x < 10 ? kRed : kGreen;
  const eng::Sprite halves = eng::Sprite::fromImage(std::move(img), {0, 0}, 10);

  struct Case {
    const char* what;
    float rotation;
    bool flipX;
    int probeX, probeY;  // output pixel
    std::uint32_t expected;
  };
  // Unrotated, the sprite covers x 160 to 179 and y 80 to 89. Flipping about the pivot moves it to
  // x 140 to 159, with red still beside the pivot. A quarter turn stands it on x 150 to 159 and y
  // 70 to 89, red in the lower half.
  const Case cases[] = {
      {"unrotated: red left of green", 0, false, 165, 85, kRed},
      {"unrotated: green right", 0, false, 175, 85, kGreen},
      {"unrotated: nothing below the pivot", 0, false, 165, 95, kBackgroundPixel},
      {"flipped about the pivot: red stays next to it", 0, true, 155, 85, kRed},
      {"flipped: green farthest left", 0, true, 145, 85, kGreen},
      {"flipped: nothing right of the pivot", 0, true, 165, 85, kBackgroundPixel},
      {"turned 90 degrees counter-clockwise: it rises", 90, false, 155, 85, kRed},
      {"turned 90: green on top", 90, false, 155, 75, kGreen},
  };
  // One sprite serves all cases, so each case must set both rotation and flip; otherwise it would
  // inherit the previous one's.
  eng::SpriteRenderer& sr = sprite(halves, {0, 0});
  for (const Case& c : cases) {
    sr.object().setRotation(c.rotation);
    sr.flipX = c.flipX;
    const eng::Image frame = renderer().capture();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.at(c.probeX, c.probeY), c.expected) << c.what;
  }

  // A nearer blue square over the red half; a farther one does not cover it.
  sr.object().setRotation(0);
  sr.flipX = false;
  // Covers x 160 to 169, exactly the red half, at a nearer depth. The next square covers the green
  // half, x 170 to 179, from behind.
  sprite(solid(10, 10, kBlue), {0.5f, 0.5f}, -1);
  sprite(solid(10, 10, kBlue), {1.5f, 0.5f}, 1);
  const eng::Image frame = renderer().capture();
  EXPECT_EQ(frame.at(165, 85), kBlue);
  EXPECT_EQ(frame.at(175, 85), kGreen);
}

TEST_F(Frame, APaintedSpriteIsPaintedOnceWhenFirstDrawnOrRead) {
  int paints = 0;
  const eng::Sprite red = eng::Sprite::painted(
      20, 10,
      [&paints] {
        ++paints;
        return solid(20, 10, kRed).texture->image();
      },
      {0.5f, 0.5f}, 10);
  ASSERT_TRUE(red.valid());
  // The size comes from the declared 20 pixels at 10 per unit, so asking for it must not run the
  // painter.
  EXPECT_EQ(red.worldSize().x, 2.0f);
  eng::SpriteRenderer& sr = sprite(red, {3, 2});
  // Disabled before the first step, so neither that step nor the capture after it has a reason to
  // paint.
  sr.setEnabled(false);
  e.step(1 / 60.f);
  renderer().capture();
  EXPECT_EQ(paints, 0) << "laid out and culled, but never drawn";

  sr.setEnabled(true);
  // This capture needs the pixels and triggers the painter; the one after it must reuse them.
  EXPECT_EQ(renderer().capture().at(181, 66), kRed);
  renderer().capture();
  EXPECT_EQ(paints, 1);

  // Read before any draw: the pixels are there, painted once as well.
  int reads = 0;
  const eng::Sprite green = eng::Sprite::painted(4, 2, [&reads] {
    ++reads;
    return solid(4, 2, kGreen).texture->image();
  });
  // Two reads at different places, yet the count below must stay at one.
  EXPECT_EQ(eng::Image::pack(green.pixel(3, 1)), kGreen);
  EXPECT_EQ(eng::Image::pack(green.pixel(0, 0)), kGreen);
  EXPECT_EQ(reads, 1);
}

TEST(PaintedAhead, EachPictureIsPaintedOnceWhetherAHelperOrTheFirstReaderTakesIt) {
  // Many at once, some slow, read at once and later: a reader may find its picture queued (and
  // paint it itself), being painted (and wait) or done.
  constexpr int kCount = 40;
  // Atomic because painters may run on several threads at once. It is declared before the
  // textures, so it outlives them and the callbacks that refer to it.
  std::atomic<int> paints{0};
  std::vector<std::shared_ptr<eng::Texture>> textures;
  for (int i = 0; i < kCount; ++i)
    textures.push_back(eng::Texture::paintedAhead(3, 2, [i, &paints] {
      // Ten of the forty are slow. Their indices are all even, so the first round of reads below
      // is the one that meets them.
      if (i % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ++paints;
      eng::Image img(3, 2);
      // The index is stored in the pixel, so a picture handed to the wrong texture would show.
      for (auto& p : img.pixels) p = 0xFF000000u | static_cast<std::uint32_t>(i);
      return img;
    }));
  for (int i = 0; i < kCount; i += 2) EXPECT_EQ(textures[i]->image().at(2, 1), 0xFF000000u | i) << i;
  // Gives helpers time to get ahead, but the checks do not depend on it: image() is called before
  // pixelsReady(), so the picture is ready either way.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  for (int i = 1; i < kCount; i += 2) {
    EXPECT_EQ(textures[i]->width(), 3);
    EXPECT_EQ(textures[i]->image().at(0, 0), 0xFF000000u | i) << i;
    EXPECT_TRUE(textures[i]->pixelsReady());
  }
  // A further read of all of them: the total stays at 40 only if none was skipped and none was
  // painted again.
  for (auto& t : textures) t->image();
  EXPECT_EQ(paints.load(), kCount);
}

TEST_F(Frame, TextAndTrailsDrawInTheWorld) {
  eng::SceneObject& label = e.create("label");
  label.setPosition({-8, 5});
  auto& t = label.add<eng::TextLabel>("SCORE");
  t.fontSize = 3;
  t.color = {1, 1, 0, 1};
  e.activate(label);

  eng::SceneObject& egg = e.create("egg");
  auto& trail = egg.add<eng::TrailRenderer>();
  trail.startWidth = trail.endWidth = 2;
  trail.startColor = trail.endColor = {0, 1, 0, 1};
  trail.time = 10;
  e.activate(egg);
  // Draws the ribbon from x 0 to 5 at y -5, which is pixels 160 to 210 along row 140. The eleven
  // steps last about 0.18 seconds, far less than the trail's ten, so no point has expired by the
  // capture.
  for (int i = 0; i <= 10; ++i) {
    egg.setPosition({static_cast<float>(i) * 0.5f, -5});
    e.step(1 / 60.f);
  }
  const eng::Image frame = renderer().capture();
  int yellow = 0;
  // The label's position maps to pixel (80, 40), and this box surrounds it. Only pure yellow
  // counts; pixels blended at the glyph edges do not.
  for (int y = 25; y < 65; ++y)
    for (int x = 40; x < 120; ++x) yellow += frame.at(x, y) == 0xFF00FFFFu ? 1 : 0;
  EXPECT_GT(yellow, 50) << "the label's glyphs";
  EXPECT_EQ(frame.at(185, 140), kGreen) << "the trail's ribbon";
  // A width of 2 units reaches ten pixels either side of row 140, so row 155 is five pixels clear
  // of the ribbon.
  EXPECT_EQ(frame.at(185, 155), kBackgroundPixel) << "beside the ribbon";
}

// An object moved in physics steps is drawn up to a step behind where its trail took its newest
// point: the ribbon ends at the drawn object, not ahead of it.
TEST_F(Frame, ATrailEndsAtItsObjectAsDrawnBetweenSteps) {
  struct StepRight : eng::Component {
    void fixedUpdate() override { object().translate({1, 0}); }  // 50 units a second
  };
  eng::SceneObject& egg = e.create("egg");
  egg.setPosition({-10, 0});
  egg.add<StepRight>();
  auto& trail = egg.add<eng::TrailRenderer>();
  trail.startWidth = trail.endWidth = 2;
  trail.startColor = trail.endColor = {0, 1, 0, 1};
  trail.time = 10;
  e.activate(egg);
  // Registers the object to be drawn between its physics positions; the lag tested below depends
  // on it.
  e.drawnPoses().add(egg);
  for (int i = 0; i < 8; ++i) e.step(0.02f);  // whole steps: drawn where it is
  e.step(0.002f);                             // a tenth into the next step: drawn 0.9 units behind
  const float logicX = egg.position().x;
  const eng::Image frame = renderer().capture();
  // After eight moves the logic position is -2, pixel 140, while the object is drawn about nine
  // pixels back, near 131. Pixel 120 must therefore be ribbon and pixel 137 background, where a
  // trail running to the logic position would be green.
  const int logicPixel = 160 + static_cast<int>(logicX * 10);
  EXPECT_EQ(frame.at(logicPixel - 20, 90), kGreen) << "the ribbon behind the drawn object";
  EXPECT_EQ(frame.at(logicPixel - 3, 90), kBackgroundPixel)
      << "ahead of the drawn object, short of its logic place";
}

TEST_F(Frame, TextIsRasterisedOnlyWhenItsContentChanges) {
  eng::TextTexture cache;
  SDL_Texture* first = cache.get("SCORE : 1", 20, false);
  ASSERT_NE(first, nullptr);
  const int w = cache.width();
  EXPECT_EQ(cache.get("SCORE : 1", 20, false), first);
  SDL_Texture* longer = cache.get("SCORE : 10", 20, false);
  // Compares widths and not pointers, since a new texture may be given the address of a freed one.
  EXPECT_GT(cache.width(), w);
  EXPECT_EQ(cache.get("SCORE : 10", 20, false), longer);
  // The comma operator makes get() run first, so height() describes the new texture.
  EXPECT_GT((cache.get("SCORE : 10", 40, false), cache.height()), 30) << "a new size is a new texture";
  renderer().close();
  // Destroying an SDL renderer destroys its textures too, so the cache must not hand back its old
  // pointer even though the text is unchanged.
  EXPECT_EQ(cache.get("SCORE : 10", 40, false), nullptr) << "nothing without a renderer";
}

// Text a screen shows from its first frame is rasterised on a helper while the world is drawn:
// it must give the very pixels the draw would have made itself, for the settings the draw asks.
TEST_F(Frame, TextPreparedAheadDrawsAsTextMadeWhenDrawn) {
  SDL_Renderer* sdl = renderer().sdlRenderer();
  // Draws over opaque black and reads back the result, so the comparison covers the texture's
  // blending as well as its pixels. Each call clears first, leaving nothing from the previous
  // text.
  const auto drawn = [&](eng::TextTexture& t, int w, int h) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_Texture* tex = t.get("BEST : 42", 24, true);
    EXPECT_NE(tex, nullptr);
    const SDL_Rect dst{0, 0, w, h};
    SDL_RenderCopy(sdl, tex, nullptr, &dst);
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_RenderReadPixels(sdl, &dst, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    return px;
  };
  eng::TextTexture direct;
  ASSERT_NE(direct.get("BEST : 42", 24, true), nullptr);
  const int w = direct.width(), h = direct.height();
  eng::TextTexture ahead, changed;
  ahead.prepare("BEST : 42", 24, true);
  // Prepared with 41 but drawn with 42, so the prepared result must be dropped and the text made
  // again.
  changed.prepare("BEST : 41", 24, true);  // the text changed before its first draw
  EXPECT_EQ(drawn(ahead, w, h), drawn(direct, w, h));
  EXPECT_EQ(drawn(changed, w, h), drawn(direct, w, h));
  EXPECT_EQ(ahead.width(), w);
}

TEST(Headless, WithoutOpeningNothingIsDrawnAndScreenshotsFail) {
  eng::Engine e;
  eng::SceneObject& o = e.create("s");
  o.add<eng::SpriteRenderer>(solid(4, 4, kRed));
  e.activate(o);
  e.step(1 / 60.f);
  eng::Renderer& r = e.system<eng::Renderer>();
  // Called on a renderer that was never opened: it must return without drawing, and the checks
  // after it expect it to be still closed.
  r.render();
  EXPECT_FALSE(r.isOpen());
  EXPECT_TRUE(r.capture().empty());
  EXPECT_FALSE(r.saveScreenshot("/nonexistent/x.png"));
}

// A closed renderer's frame is kept for the next one of its size: that one starts from clear
// pixels, as a new frame would, and one of another size gets a frame of its own.
TEST(Offscreen, AReopenedRendererStartsFromAClearFrame) {
  eng::Engine e;
  eng::Renderer& r = e.system<eng::Renderer>();
  const auto frameIsClear = [&] {
    const SDL_Surface* s = r.offscreenSurface();
    const auto* px = static_cast<const std::uint8_t*>(s->pixels);
    // Looks at all four channels, alpha included, and leaves out any row padding.
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w * 4; ++x)
        if (px[static_cast<size_t>(y) * static_cast<size_t>(s->pitch) + static_cast<size_t>(x)] != 0)
          return false;
    return true;
  };
  // The second 64 repeats the size just closed, 96 needs a different frame, and the last 64
  // returns to the first size after another has been used.
  for (const int width : {64, 64, 96, 64}) {
    ASSERT_TRUE(r.open({.windowed = false, .width = width, .height = 36}));
    ASSERT_EQ(r.offscreenSurface()->w, width);
    EXPECT_TRUE(frameIsClear()) << width;
    // Dirties the frame so that the next round has something to clear. The flush puts the colour
    // into the surface, and the check after it proves that it arrived.
    SDL_SetRenderDrawColor(r.sdlRenderer(), 200, 100, 50, 255);
    SDL_RenderClear(r.sdlRenderer());
    SDL_RenderFlush(r.sdlRenderer());
    EXPECT_FALSE(frameIsClear());
    r.close();
  }
}

}  // namespace

namespace {

TEST(Window, OpensWithoutADisplayAndLetterboxesTheWorld) {
  eng::Engine e;
  eng::SceneObject& cam = e.create("Main Camera");
  cam.add<eng::Camera>().background = kBackground;
  e.activate(cam);
  eng::Renderer& r = e.system<eng::Renderer>();
  ASSERT_TRUE(r.open({.windowed = true, .width = 1000, .height = 400})) << "SDL_VIDEODRIVER=dummy";
  EXPECT_TRUE(r.isWindowed());
  const eng::Viewport vp = r.viewport();
  // The world keeps a 16:9 shape: 400 * 16 / 9 rounds down to 711, and half of the remaining 289
  // columns rounds down to 144.
  EXPECT_EQ(vp.worldWidth, 711);
  EXPECT_EQ(vp.worldHeight, 400);
  EXPECT_EQ(vp.worldX, 144);
  e.step(1 / 60.f);
  r.render();
  const eng::Image frame = r.capture();
  ASSERT_EQ(frame.width, 1000);
  // Column 100 lies left of 144, in the bar, which must be opaque black; column 500 lies inside
  // the world.
  EXPECT_EQ(frame.at(100, 200), 0xFF000000u) << "the bar";
  EXPECT_EQ(frame.at(500, 200), kBackgroundPixel) << "the world";

  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.keysym.sym = SDLK_F11;
  const auto fullscreen = [&] {
    // This SDL flag is a mask of more than one bit, so the test is true for either kind of
    // fullscreen.
    return (SDL_GetWindowFlags(r.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  };
  // The event is handed over directly, without SDL's queue. The same key press must switch
  // fullscreen on and then off again.
  r.handleEvent(f11);
  EXPECT_TRUE(fullscreen());
  r.handleEvent(f11);
  EXPECT_FALSE(fullscreen());
  r.close();
  EXPECT_FALSE(r.isOpen());
}

}  // namespace
