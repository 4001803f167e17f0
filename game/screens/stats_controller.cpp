#include "game/screens/stats_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_text.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/screens/scroll_to_normalized.h"

namespace game {

std::string StatsController::records(int i) {
  auto& p = eng::Prefs::current();
  return "High score : " + std::to_string(p.getInt(keys::eggScore(i), 0)) + "\n" +
         fmt::format("Most damage taken : {:.1f}\n", p.getFloat(keys::eggDamage(i), 0)) +
         fmt::format("Highest speed : {:.1f}\n", p.getFloat(keys::eggSpeed(i), 0)) +
         "Total coins earned : " + std::to_string(p.getInt(keys::eggTotalScore(i), 0)) + "\n";
}

void StatsController::start() {
  // The grid as the shop builds it: the template tiles move into the content in shop order.
  std::vector<eng::SceneObject*> templates;
  if (prent)
    for (int i = 0; i < prent->childCount(); ++i) templates.push_back(&prent->child(i));
  int pos = -1, count = 0;
  for (int e : Constants::shopOrder) {
    if (e < 0 || static_cast<size_t>(e) >= templates.size() || !cont) continue;
    eng::SceneObject* tile = templates[static_cast<size_t>(e)];
    tile->setParent(cont, false);
    if (e == Constants::currentEgg) pos = count;
    if (tile->activeSelf()) ++count;
  }
  const int n = par ? par->childCount() : 0;
  for (int i = 0; i < n && i < Constants::eggNo; ++i)
    if (eng::SceneObject* tile = getI(i); tile && tile->childCount() > 2)
      tile->child(2).setActive(eng::Prefs::current().getInt(keys::egg(i), 0) == 0);
  OnClick(Constants::currentEgg);
  if (auto* view = engine().find("Scroll View")) {
    auto* s = view->get<ScrollToNormalized>();
    if (!s) s = &view->add<ScrollToNormalized>();
    // With two or fewer tiles everything is in view: the top.
    s->verticalNormalizedPosition =
        count <= 2 ? 1.0f
                   : std::clamp(1.0f - static_cast<float>(pos) / static_cast<float>(count - 2), 0.0f, 1.0f);
  }
}

eng::SceneObject* StatsController::getI(int i) const {
  if (!cont) return nullptr;
  const auto& order = Constants::shopOrder;
  const auto it = std::find(order.begin(), order.end(), i);
  const auto at = static_cast<int>(it - order.begin());
  return it != order.end() && at < cont->childCount() ? &cont->child(at) : nullptr;
}

void StatsController::OnClick(int i) {
  if (i < 0 || i >= Constants::eggNo || static_cast<size_t>(i) >= Constants::Eggs.size()) return;
  if (nam) nam->text = Constants::Eggs[static_cast<size_t>(i)].name;
  if (t) t->text = records(i);
}

void StatsController::OnBack() { engine().loadScene("MainMenu"); }
void StatsController::OnLeaderBoard() { engine().loadScene("Leaderboard"); }

}  // namespace game
