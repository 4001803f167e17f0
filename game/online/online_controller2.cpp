/*
 * Starts the race from the host by having the lobby's session spawn the begin signal; without a
 * lobby, a session or the server role it returns silently.
 */
#include "game/online/online_controller2.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/session_manager.h"
#include "game/online/online_controller_script.h"

namespace game {

void OnlineController2::OnBegin() {
  auto* lobby = engine().find("Lobby");
  auto* m = lobby ? lobby->get<eng::net::SessionManager>() : nullptr;
  if (!m || !m->isServer()) return;
  eng::logLine("Spwn");
  // Stays null until OnlineControllerScript::start() has copied the scene's template.
  if (!OnlineControllerScript::beginnr) return;
  m->spawn(*OnlineControllerScript::beginnr, {0, 0});
}

}  // namespace game
