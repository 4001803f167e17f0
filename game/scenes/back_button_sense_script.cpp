/*
 * Passes a press of the back key to the screens its flags select. Targets are looked up by name at
 * each press, and one that is missing or lacks the expected component is skipped.
 */
#include "game/scenes/back_button_sense_script.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/leaderboard/lb_cont2.h"
#include "game/run/controller_script.h"
#include "game/scenes/shop_controller.h"
#include "game/screens/stats_controller.h"

namespace game {

namespace {
// Pauses the run through "Controller", or resumes it when it is paused.
void pause(eng::Engine& e) {
  if (auto* c = e.find("Controller"))
    if (auto* ctl = c->get<ControllerScript>()) ctl->onBackKey();
}
}  // namespace

void BackButtonSenseScript::update() {
  if (!eng::Input::backPressed()) return;
  eng::Engine& e = engine();
  // There is no return here, so the flags below are still acted on after the quit request.
  if (exitapp) e.requestQuit();
  if (shop)
    if (auto* o = e.find("ShopController"))
      if (auto* s = o->get<ShopController>()) s->shopExit();
  if (stats)
    if (auto* o = e.find("StatsController"))
      if (auto* s = o->get<StatsController>()) s->OnBack();
  if (leaderboard)
    if (auto* c = e.find("LBCont"))
      if (auto* lb = c->get<LBCont2>()) lb->onBack();
  if (multiplayer) {
    // While that object is found this branch never pauses, even if no lobbyBack is set.
    if (e.find("BackButton")) {
      if (lobbyBack) lobbyBack();
    } else {
      pause(e);
    }
  }
  if (ingame) pause(e);
}

}  // namespace game
