#pragma once
#include "engine/core/component.h"

namespace game {

/// Scrolls the scroll view on its object to a vertical normalised position (1 = top, 0 = bottom)
/// once its content has been laid out (the scroll range is only known then), then does nothing more.
class ScrollToNormalized : public eng::Component {
 public:
  float verticalNormalizedPosition = 1;
  void lateUpdate() override;
  bool applied() const { return applied_; }

 private:
  bool applied_ = false;
  int frames_ = 0;
};

}  // namespace game
