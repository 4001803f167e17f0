#pragma once
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace uitest {

/// An engine with one canvas on a 1280x720 screen (no window: the size Input reports).
class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Input::reset();
    canvas = &e.create("Canvas");
    canvas->add<eng::Canvas>();
    e.activate(*canvas);
  }
  void TearDown() override { eng::Input::reset(); }

  /// A child of `parent` (the canvas by default) centred on (cx, cy) reference units from the
  /// bottom-left, of size w x h.
  eng::SceneObject& box(const char* name, float cx, float cy, float w, float h,
                        eng::SceneObject* parent = nullptr) {
    eng::SceneObject& o = e.create(name, parent ? parent : canvas);
    o.add<eng::RectTransform>(eng::Vec2{0, 0}, eng::Vec2{0, 0}, eng::Vec2{cx, cy}, eng::Vec2{w, h});
    return o;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) e.step(1 / 60.f);
  }
  /// Screen pixel (y from the top) of a reference point on the 1280x720 screen.
  static eng::Vec2 px(float x, float y) { return {x, 720 - y}; }
  void tap(eng::Vec2 pixel) {
    eng::Input::touchBegin(0, pixel);
    step();
    eng::Input::touchEnd(0, pixel);
    step();
  }

  eng::Engine e;
  eng::SceneObject* canvas = nullptr;
};

}  // namespace uitest
