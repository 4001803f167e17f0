#include "game/screens/scroll_to_normalized.h"

#include "engine/core/scene_object.h"
#include "engine/ui/scroll_view.h"

namespace game {

void ScrollToNormalized::lateUpdate() {
  if (applied_) return;
  auto* view = object().get<eng::ScrollView>();
  if (!view) return;
  // The UI lays the content out at the end of each frame: from the second frame on the range is known.
  if (++frames_ < 2) return;
  view->scrollPosition = (1.0f - eng::clamp01(verticalNormalizedPosition)) * view->maxScroll();
  applied_ = true;
}

}  // namespace game
