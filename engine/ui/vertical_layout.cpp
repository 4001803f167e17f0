/*
 * Walks the active children with a running y from the top edge, writing their anchors, width and
 * position and reading only their height.
 */
#include "engine/ui/vertical_layout.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void VerticalLayout::layout(const Rect&) {
  float y = paddingTop;
  bool any = false;
  for (SceneObject* c : object().children()) {
    if (!c->activeSelf()) continue;
    auto* rt = c->get<RectTransform>();
    if (!rt) continue;
    if (any) y += spacing;
    any = true;
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta.x = -(paddingLeft + paddingRight);
    // Paddings of 20 left and 10 right narrow the child by 30 and shift it 5 right.
    rt->anchoredPosition = {(paddingLeft - paddingRight) * 0.5f, -y};
    y += rt->sizeDelta.y;
  }
  height_ = y + paddingBottom;
  if (fitHeight)
    if (auto* own = object().get<RectTransform>()) own->sizeDelta.y = height_;
}

}  // namespace eng
