// One rendered frame of a busy run: ~300 sprites, world text and a HUD, drawn by SDL's software
// renderer into a 1280x720 offscreen surface (what screenshots and headless captures use).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace {

eng::Sprite disc(int size, std::uint32_t colour) {
  eng::Image img(size, size);
  const float r = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
      img.at(x, y) = dx * dx + dy * dy <= r * r ? colour : 0;
    }
  return eng::Sprite::fromImage(std::move(img), {0.5f, 0.5f}, 64);
}

void BM_RenderFrame(benchmark::State& state) {
  // The final 0 keeps a video driver already set in the environment; dummy is only the default.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  eng::setConsoleLog(false);
  eng::Engine e;
  eng::SceneObject& cam = e.create("Main Camera");
  cam.add<eng::Camera>().orthoSize = 6;
  e.activate(cam);
  auto& renderer = e.system<eng::Renderer>();
  // Without a renderer there is nothing to measure, so the run is marked as skipped before the
  // timed loop is reached.
  if (!renderer.open({.windowed = false, .width = 1280, .height = 720})) {
    state.SkipWithError("no software renderer");
    return;
  }
  const eng::Sprite ground = disc(64, 0xFF3C8C46u), spike = disc(32, 0xFF2020C0u);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    eng::SceneObject& o = e.create("s");
    // Thirty columns to a row: i = 31 lands in column 1 of row 1, at (-9.3, -3.9), and 300 sprites
    // fill ten rows.
    o.setPosition({-10.0f + static_cast<float>(i % 30) * 0.7f, -5.0f + static_cast<float>(i / 30) * 1.1f});
    o.setRotation(static_cast<float>(i * 17 % 360));
    o.setDepth(static_cast<float>(i % 7));
    // Every third sprite, from i = 0 on, takes the smaller disc: 100 of 300.
    o.add<eng::SpriteRenderer>(i % 3 ? ground : spike);
    e.activate(o);
  }
  eng::SceneObject& egg = e.create("egg");
  egg.add<eng::TrailRenderer>();
  egg.add<eng::TextLabel>("+25").fontSize = 0.6f;
  e.activate(egg);

  eng::SceneObject& canvas = e.create("Canvas");
  canvas.add<eng::Canvas>();
  eng::SceneObject& score = e.create("score", &canvas);
  score.add<eng::RectTransform>(eng::Vec2{0, 1}, eng::Vec2{0, 1}, eng::Vec2{20, -20}, eng::Vec2{400, 60},
                                eng::Vec2{0, 1});
  score.add<eng::UIText>("SCORE : 1234", 44).anchor = eng::TextAnchor::MiddleLeft;
  for (int i = 0; i < 3; ++i) {
    eng::SceneObject& b = e.create("skill", &canvas);
    // Each button sits 140 further left than the one before: -80, -220, -360.
    b.add<eng::RectTransform>(eng::Vec2{1, 0}, eng::Vec2{1, 0}, eng::Vec2{-80.0f - 140.0f * i, 80},
                              eng::Vec2{120, 120});
    b.add<eng::UIImage>(eng::Color{0.9f, 0.9f, 0.9f, 1});
    b.add<eng::Button>().keyLabel = std::to_string(i + 1);
    eng::SceneObject& cover = e.create("cover", &b);
    cover.add<eng::RectTransform>().stretch();
    auto& img = cover.add<eng::UIImage>(eng::Color{0, 0, 0, 0.5f});
    img.fillMethod = eng::FillMethod::Radial360;
    img.fillAmount = 0.3f * static_cast<float>(i + 1);
  }
  // Activated last, once the score and the buttons with their covers are built beneath it.
  e.activate(canvas);

  float t = 0;
  for (auto _ : state) {
    t += 1 / 60.0f;
    // Sweeps x from 0 towards 8 and then jumps back: t = 8.5 gives 0.5.
    egg.setPosition({t - static_cast<float>(static_cast<int>(t / 8)) * 8, 0});
    // The measured time covers both the engine step and the drawing.
    e.step(1 / 60.f);
    renderer.render();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_RenderFrame)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
