#include "game/scenes/back_button_sense_script.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/leaderboard/lb_cont2.h"
#include "game/run/controller_script.h"

namespace game {

void BackButtonSenseScript::update() {
  if (!eng::Input::backPressed()) return;
  if (exitapp) engine().requestQuit();
  if (leaderboard)
    if (auto* c = engine().find("LBCont"))
      if (auto* lb = c->get<LBCont2>()) lb->onBack();
  if (ingame)
    if (auto* c = engine().find("Controller"))
      if (auto* ctl = c->get<ControllerScript>()) ctl->onPause();
}

}  // namespace game
