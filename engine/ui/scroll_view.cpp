/*
 * Pins the content to the view's top and limits the scroll position at each layout, since
 * scrollBy() adds without clamping.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void ScrollView::layout(const Rect& rect) {
  if (object().childCount() == 0) return;
  auto* content = object().child(0).get<RectTransform>();
  if (!content) return;
  // Content 1000 high in a view 400 high gives 600; content shorter than the view gives 0.
  max_ = std::max(0.0f, content->sizeDelta.y - rect.h);
  scrollPosition = std::clamp(scrollPosition, 0.0f, max_);
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->sizeDelta.x = 0;
  content->anchoredPosition = {0, scrollPosition};
}

}  // namespace eng
