#pragma once
#include "engine/ui/widget.h"

namespace eng {

/// Stacks its active children from the top down, each stretched to its width (less the padding)
/// and as tall as its own sizeDelta.y, and sizes its own height to fit them when fitHeight is set.
/// Children without a RectTransform are skipped.
class VerticalLayout : public Widget {
 public:
  float spacing = 8;
  float paddingTop = 0, paddingBottom = 0, paddingLeft = 0, paddingRight = 0;
  bool fitHeight = true;

  void layout(const Rect& rect) override;
  /// Height the children take, with padding and spacing, as of the last layout.
  float contentHeight() const { return height_; }

 private:
  float height_ = 0;
};

}  // namespace eng
