/*
 * Measures the screen, derives the UI scale and area from it, and registers each canvas with the
 * UISystem.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace eng {

Vec2 Canvas::screenSize() {
  // The drawn surface when there is one; otherwise the size the input layer knows (tests set it).
  if (Engine::hasCurrent())
    if (Renderer* r = Engine::current().findSystem<Renderer>(); r && r->isOpen()) {
      const Viewport v = r->viewport();
      return {static_cast<float>(v.outputWidth), static_cast<float>(v.outputHeight)};
    }
  return {static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight())};
}

float Canvas::scaleFactor() {
  const Vec2 s = screenSize();
  // The floor keeps rect() from dividing by zero when the screen has no size.
  return std::max(1e-4f, std::min(s.x / kReference.x, s.y / kReference.y));
}

// A 1920x1200 screen gives factors 1.5 and 1.67; the smaller is used, so the area is 1280x800.
Rect Canvas::rect() {
  const Vec2 s = screenSize();
  const float k = scaleFactor();
  return {0, 0, s.x / k, s.y / k};
}

void Canvas::created() { engine().system<UISystem>().addCanvas(*this); }

void Canvas::destroyed() {
  if (system_) system_->removeCanvas(*this);
}

Canvas::~Canvas() {
  if (system_) system_->removeCanvas(*this);
}

}  // namespace eng
