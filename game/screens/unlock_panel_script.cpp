#include "game/screens/unlock_panel_script.h"

#include "engine/core/log.h"

namespace game {

void UnlockPanelScript::showNotif(const std::string& notif) {
  shown_.push_back(notif);
  eng::logf("Notice: {}", notif);
}

}  // namespace game
