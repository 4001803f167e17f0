#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

/// The notice panel on the scene object "UnlockPanel": shows a short text (a level reached, an
/// egg unlocked).
class UnlockPanelScript : public eng::Component {
 public:
  /// Shows a notice (and logs it).
  void showNotif(const std::string& notif);

  /// Every notice shown by this panel, oldest first.
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  std::vector<std::string> shown_;
};

}  // namespace game
