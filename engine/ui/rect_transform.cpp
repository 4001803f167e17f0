/*
 * Turns anchors, pivot and offsets into rectangles, climbing from parent to parent until a canvas
 * or the top of the hierarchy ends the climb, and converts between canvas units and screen pixels.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace eng {

Rect RectTransform::computeRect(const Rect& p) const {
  const float x0 = p.x + anchorMin.x * p.w, x1 = p.x + anchorMax.x * p.w;
  const float y0 = p.y + anchorMin.y * p.h, y1 = p.y + anchorMax.y * p.h;
  // For a parent at x 0 and 800 wide, anchors 0 and 1 with sizeDelta.x -20 give w 780; a centred
  // pivot lands on 400, so x is 10.
  const float w = x1 - x0 + sizeDelta.x, h = y1 - y0 + sizeDelta.y;
  // The pivot sits at the pivot-weighted point of the anchor span, moved by anchoredPosition.
  const float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x;
  const float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Rect RectTransform::parentRect() const {
  for (const SceneObject* o = object().parent(); o; o = o->parent()) {
    // Tested first, so an ancestor canvas's own RectTransform has no say here.
    if (o->get<Canvas>()) return Canvas::rect();
    if (const auto* rt = o->get<RectTransform>()) return rt->rect();
  }
  return Canvas::rect();
}

Rect RectTransform::rect() const {
  if (object().get<Canvas>()) return Canvas::rect();
  return computeRect(parentRect());
}

Rect RectTransform::screenRect() const { return canvasToScreen(rect()); }

Rect canvasToScreen(const Rect& r) {
  const float k = Canvas::scaleFactor();
  const float screenH = Canvas::screenSize().y;
  // The y axis flips, so the top edge (yMax) supplies the pixel y.
  return {r.x * k, screenH - r.yMax() * k, r.w * k, r.h * k};
}

Vec2 screenToCanvas(Vec2 pixel) {
  const float k = Canvas::scaleFactor();
  return {pixel.x / k, (Canvas::screenSize().y - pixel.y) / k};
}

}  // namespace eng
