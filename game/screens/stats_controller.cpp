/*
 * Shows the egg grid with its lock covers and the stored records of one egg. start fills the grid,
 * sets the covers, selects the current egg and then scrolls to it. The covers and the scroll both
 * depend on the fill, so it has to come first. Later touches go through OnClick, which only
 * rewrites the two texts.
 */
#include "game/screens/stats_controller.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_text.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/screens/egg_grid.h"

namespace game {

std::string StatsController::records(int i) {
  // Each read falls back to 0, so an egg without records shows zeros; damage and speed are rounded
  // to one decimal, 12.34 appearing as 12.3.
  auto& p = eng::Prefs::current();
  return "High score : " + std::to_string(p.getInt(keys::eggScore(i), 0)) + "\n" +
         fmt::format("Most damage taken : {:.1f}\n", p.getFloat(keys::eggDamage(i), 0)) +
         fmt::format("Highest speed : {:.1f}\n", p.getFloat(keys::eggSpeed(i), 0)) +
         "Total coins earned : " + std::to_string(p.getInt(keys::eggTotalScore(i), 0)) + "\n";
}

void StatsController::start() {
  // The grid as the shop builds it.
  const GridFill fill = fillGridInShopOrder(prent, cont);
  const int n = par ? par->childCount() : 0;
  for (int i = 0; i < n && i < Constants::eggNo; ++i)
    if (eng::SceneObject* tile = getI(i); tile && tile->childCount() > 2)
      tile->child(2).setActive(eng::Prefs::current().getInt(keys::egg(i), 0) == 0);
  OnClick(Constants::currentEgg);
  scrollGridTo(engine(), fill);
}

eng::SceneObject* StatsController::getI(int i) const { return tileInShopOrder(cont, i); }

void StatsController::OnClick(int i) {
  // The index must pass both the egg count and the size of the Eggs table; otherwise the texts
  // keep the previous egg.
  if (i < 0 || i >= Constants::eggNo || static_cast<size_t>(i) >= Constants::Eggs.size()) return;
  if (nam) nam->text = Constants::Eggs[static_cast<size_t>(i)].name;
  if (t) t->text = records(i);
}

void StatsController::OnBack() { engine().loadScene("MainMenu"); }
void StatsController::OnLeaderBoard() { engine().loadScene("Leaderboard"); }

}  // namespace game
