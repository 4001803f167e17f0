#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace eng {

/// The rectangle of a UI object, in reference units with y up, relative to its parent's rectangle
/// (the nearest ancestor with a RectTransform, or the canvas). The anchors are fractions of the
/// parent's rectangle; with both anchors at one point the rectangle has size sizeDelta and its
/// pivot sits anchoredPosition away from that point; with anchors apart it stretches with the
/// parent, sizeDelta then being what it adds to the anchored span.
class RectTransform final : public Component {
 public:
  RectTransform() = default;
  RectTransform(Vec2 anchorMin_, Vec2 anchorMax_, Vec2 anchoredPosition_, Vec2 sizeDelta_,
                Vec2 pivot_ = {0.5f, 0.5f})
      : anchorMin(anchorMin_),
        anchorMax(anchorMax_),
        pivot(pivot_),
        anchoredPosition(anchoredPosition_),
        sizeDelta(sizeDelta_) {}

  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  /// The rectangle's own reference point, from its bottom-left (0..1).
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  /// Anchors both at `a` (a fixed-size rectangle placed relative to that point of the parent).
  void anchorAt(Vec2 a) { anchorMin = anchorMax = a; }
  /// Fills the parent, inset by `inset` reference units on every side.
  void stretch(float inset = 0) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
  }
  /// Moves the anchored position (the notice panel slides this way).
  void translate(Vec2 d) { anchoredPosition += d; }

  /// This rectangle for a given parent rectangle.
  Rect computeRect(const Rect& parent) const;
  /// The rectangle now, in canvas reference units (y up, from the canvas's bottom-left).
  Rect rect() const;
  /// The rectangle now in screen pixels: x from the left, y of its top edge from the top.
  Rect screenRect() const;
  /// The parent rectangle used by rect().
  Rect parentRect() const;
};

/// A canvas rectangle (reference units, y up) to screen pixels (y of the top edge, from the top).
Rect canvasToScreen(const Rect& r);
/// A screen pixel (y from the top) to canvas reference units (y up).
Vec2 screenToCanvas(Vec2 pixel);

}  // namespace eng
