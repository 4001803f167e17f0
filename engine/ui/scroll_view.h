#pragma once
#include "engine/ui/widget.h"

namespace eng {

/// A window onto a taller content: its first child is the content (give it a VerticalLayout to
/// stack rows). The content is pinned to the view's top and scrolled by dragging or the mouse
/// wheel; what lies outside the view is neither drawn nor touchable.
class ScrollView : public Widget {
 public:
  /// Reference units scrolled down from the top, clamped to the content.
  float scrollPosition = 0;
  /// Reference units per wheel notch.
  float wheelStep = 60;

  void scrollBy(float d) { scrollPosition += d; }
  /// Largest scrollPosition for the current content and view, as of the last layout.
  float maxScroll() const { return max_; }

  void layout(const Rect& rect) override;
  /// The view catches touches so that a drag anywhere in it scrolls.
  bool raycastTarget() const override { return true; }

 private:
  float max_ = 0;
};

}  // namespace eng
