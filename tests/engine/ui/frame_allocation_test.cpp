// Steady-state frames must not allocate: counts every operator new of this test binary while a
// window of frames runs. (SDL's own C allocations are not counted.)
#include <gtest/gtest.h>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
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

TEST(FrameAllocation, SteadyFramesOfWorldAndUiAllocateNothing) {
  // Input state is static and could carry over from other tests in this binary.
  eng::Input::reset();
  eng::Engine e;
  eng::SceneObject& cam = e.create("Main Camera");
  cam.add<eng::Camera>();
  e.activate(cam);
  // The loop below renders as well as steps, so the test cannot go on without an open renderer.
  ASSERT_TRUE(e.system<eng::Renderer>().open({.windowed = false, .width = 320, .height = 180}));
  eng::Image img(16, 16);
  for (auto& p : img.pixels) p = 0xFF00FF00u;
  const eng::Sprite s = eng::Sprite::fromImage(std::move(img));
  for (int i = 0; i < 50; ++i) {
    eng::SceneObject& o = e.create("s");
    o.setPosition({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 2});
    o.add<eng::SpriteRenderer>(s);
    e.activate(o);
  }
  eng::SceneObject& egg = e.create("egg");
  // With a cap of 16, the 30 warm-up frames can fill the trail, and the measured frames then run
  // with it at its limit.
  egg.add<eng::TrailRenderer>().maxPoints = 16;
  egg.add<eng::TextLabel>("+10");
  e.activate(egg);
  eng::SceneObject& canvas = e.create("Canvas");
  canvas.add<eng::Canvas>();
  eng::SceneObject& b = e.create("b", &canvas);
  b.add<eng::RectTransform>();
  b.add<eng::UIImage>().fillMethod = eng::FillMethod::Radial360;
  b.get<eng::UIImage>()->fillAmount = 0.4f;
  b.add<eng::Button>().keyLabel = "1";
  b.add<eng::UIText>("SCORE : 12");
  e.activate(canvas);

  auto frame = [&](int i) {
    // The egg moves 0.2 per frame from -4 to 3.8 and then jumps back, which happens at frames 40
    // and 80, inside the measured window.
    egg.setPosition({static_cast<float>(i % 40) * 0.2f - 4, 0});  // the trail keeps taking points
    e.step(1 / 60.f);
    e.system<eng::Renderer>().render();
  };
  // Warm-up: first-time allocations, such as buffers growing to their working size, are allowed
  // here and stay out of the count.
  for (int i = 0; i < 30; ++i) frame(i);
  const long before = benchsupport::g_allocations.load();
  // The index carries on from 30, so the egg's path continues without a jump where counting
  // begins.
  for (int i = 30; i < 90; ++i) frame(i);
  EXPECT_EQ(benchsupport::g_allocations.load() - before, 0);
}

}  // namespace
