/*
 * Stores the state and updates the checkmark before the callback runs, so a handler sees both
 * already changed.
 */
#include "engine/ui/toggle.h"

#include "engine/core/scene_object.h"

namespace eng {

void Toggle::setOn(bool on, bool notify) {
  const bool changed = on != on_;
  on_ = on;
  if (SceneObject* mark = checkmark.get()) mark->setActive(on_);
  if (changed && notify && onValueChanged) onValueChanged(on_);
}

}  // namespace eng
