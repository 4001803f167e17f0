#include "game/leaderboard/lb_cont2.h"

#include "engine/core/engine.h"

namespace game {

void LBCont2::onBack() {
  // A build without the statistics screen goes back to the hub rather than nowhere.
  engine().loadScene(engine().hasScene("Stats") ? "Stats" : "MainMenu");
}

}  // namespace game
