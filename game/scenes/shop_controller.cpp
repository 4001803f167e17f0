/*
 * Runs the shop from two shared values: `selected`, the egg in the detail panel, and
 * Constants::currentEgg, the egg to play with. A touched tile sets `selected`, redraws the panel
 * and decides whether the buy button shows; buying then acts on `selected` and refreshes balance,
 * covers and panel. The current egg changes in memory only and is written to the store on leaving.
 * Texts and covers reach their widgets by child index, so the order of a tile's children matters.
 */
#include "game/scenes/shop_controller.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/mission_log.h"
#include "game/scenes/egg_templates.h"
#include "game/scenes/game_setup.h"
#include "game/screens/egg_grid.h"

namespace game {

namespace {

// This egg brings up goldTog and is not sold here whatever its cost: its price text stays blank
// and both buttonPressed() and tryBuy() turn it away.
constexpr int kGoldEgg = 22;

// Needs exactly 1 in the store, where ownedAtAll() takes any value but 0. This stricter test
// decides whether an egg can become current, loses its cover or is still for sale; a key never
// written reads as 0.
bool owned(int i) { return eng::Prefs::current().getInt(keys::egg(i), 0) == 1; }
bool ownedAtAll(int i) { return eng::Prefs::current().getInt(keys::egg(i), 0) != 0; }
// No range check here: callers must pass an index that the catalogue holds.
const Egg& egg(int i) { return Constants::Eggs[static_cast<size_t>(i)]; }
// An egg without a stored level counts as level 0; a negative index becomes a huge size_t and ends
// there too.
int level(int i) {
  return static_cast<size_t>(i) < Constants::egg_levels.size() ? Constants::egg_levels[static_cast<size_t>(i)]
                                                               : 0;
}

eng::UIText* textOf(eng::SceneObject* o) { return o ? o->getInChildren<eng::UIText>() : nullptr; }
void setText(eng::SceneObject* o, const std::string& s) {
  if (auto* t = textOf(o)) t->text = s;
}

}  // namespace

// L counts from zero, one less than the level shown to the player. The egg index must be valid,
// since egg(i) is read before the switch.
std::string ShopController::detailLine(int line, int i, int L) {
  const Egg& e = egg(i);
  switch (line) {
    case 0:
      return e.name;
    case 1: {
      // The egg's template is built from its catalogue entry: its PlayerScript's life is this one.
      const auto& defs = gameContent().eggDefs;
      const float life = static_cast<size_t>(i) < defs.size() ? defs[static_cast<size_t>(i)].life : 0.0f;
      // Each level adds 5: L = 3 gives " + 15", while L = 0 gives "0" and the bonus is left out.
      const std::string bonus = std::to_string(L * 5);
      return fmt::format("Life : {:.7g}", life) + (bonus == "0" ? "" : " + " + bonus);
    }
    case 2: {
      const auto& defs = gameContent().eggDefs;
      if (static_cast<size_t>(i) >= defs.size()) return "Weight : 0";
      const EggDef& d = defs[static_cast<size_t>(i)];
      // The template's child 0 (the tip marker) carries no body of its own: it adds nothing.
      const float childMass = 0;
      // The cast drops the fraction after the multiplication: mass 1.5 at gravity scale 1.5 gives
      // 6.75, shown as 6.
      return "Weight : " + std::to_string(static_cast<int>(3 * (d.mass * d.gravityScale + childMass)));
    }
    case 3: {
      if (e.skillDescription == "None") return "";
      // Every ten levels multiply the cooldown by 0.96: L = 0 shows 100%, L = 10 shows 96%, and L
      // = 20 gives 92.16, shown as 92%.
      const float p = 100.0f * std::pow(0.96f, static_cast<float>(L) / 10.0f);
      return "Skill : " + e.skillDescription + "\nCooldown : " + std::to_string(std::lround(p)) + "%";
    }
    case 4: {
      if (e.cost >= 0) return "";
      // A negative cost encodes the mission: -1 is text 0, -3 is text 2. A mission past the end of
      // the list leaves the part after "Unlock : " empty.
      const int m = -e.cost - 1;
      const auto& texts = MissionLog::missionTexts;
      return "Unlock : " +
             (static_cast<size_t>(m) < texts.size() ? texts[static_cast<size_t>(m)] : std::string());
    }
    default:
      return "";
  }
}

void ShopController::start() {
  // Must come first: it moves the tiles into `cont`, where setTexts() and updateAfford() look them
  // up through getI().
  const GridFill fill = fillGridInShopOrder(prent, cont);
  selected = Constants::currentEgg;
  updateCoins();
  setTexts();
  updateAfford();
  changeDisplay(selected);
  // changeDisplay() leaves the buy button alone, so it is hidden here until a tile is touched.
  if (buyButton) buyButton->setActive(false);
  showShortfall(0);
  scrollGridTo(engine(), fill);
}

eng::SceneObject* ShopController::getI(int i) const { return tileInShopOrder(cont, i); }

void ShopController::updateCoins() {
  if (coinText) coinText->text = std::to_string(Constants::GetCoins());
}

void ShopController::setTexts() {
  for (int i = 0; i < Constants::eggNo; ++i) {
    eng::SceneObject* t = getI(i);
    if (!t || t->childCount() <= 3) continue;
    const Egg& e = egg(i);
    std::string s;
    // A mission egg shows its state instead of a price, since its negative cost is no amount.
    if (e.cost < 0)
      s = ownedAtAll(i) ? "UNLOCKED" : "LOCKED";
    else if (i != kGoldEgg)
      s = std::to_string(e.cost);
    setText(&t->child(3), s);
  }
}

void ShopController::updateAfford() {
  const int balance = Constants::GetCoins();
  for (int i = 0; i < Constants::eggNo; ++i) {
    eng::SceneObject* t = getI(i);
    if (!t || t->childCount() <= 4) continue;
    const Egg& e = egg(i);
    auto* cover = t->child(2).get<eng::UIImage>();
    if (owned(i)) {
      if (cover) cover->setEnabled(false);
      // An owned mission egg gets no marker, because its text already says "UNLOCKED".
      t->child(4).setActive(e.cost >= 0);
    } else {
      // With a balance of 120, an egg at 150 stays covered and one at 120 does not; mission eggs
      // stay covered until owned.
      if (cover) cover->setEnabled(e.cost < 0 || balance < e.cost);
      t->child(4).setActive(false);
    }
  }
}

// Set `selected` to the same egg before calling: the picture and level come from i, but the
// experience and the level behind the stat lines come from `selected`.
void ShopController::changeDisplay(int i) {
  if (i < 0 || i >= Constants::eggNo) return;
  if (goldTog) goldTog->setActive(i == kGoldEgg);
  if (display) display->sprite = eggPicture(i);
  const bool isOwned = ownedAtAll(i);
  if (lockObj) lockObj->setActive(!isOwned);
  if (display) display->color = isOwned ? eng::Color{1, 1, 1, 1} : lockedCol;
  if (XP_UI) XP_UI->setActive(isOwned);
  if (isOwned) {
    const int L = level(i), s = level(selected);
    if (levelText) levelText->text = "Level " + std::to_string(L + 1);
    const int xp = static_cast<size_t>(selected) < Constants::experience_points.size()
                       ? Constants::experience_points[static_cast<size_t>(selected)]
                       : 0;
    // The goal grows by 100 per level: a stored level of 2 shows "/ 300".
    if (xpText) xpText->text = std::to_string(xp) + " / " + std::to_string(s * 100 + 100);
  }
  if (!statBox) return;
  const int L = level(selected);
  for (int line = 0; line < 5 && line < statBox->childCount(); ++line) {
    setText(&statBox->child(line), detailLine(line, i, L));
  }
  if (statBox->childCount() > 4) statBox->child(4).setActive(egg(i).cost < 0);
}

std::string ShopController::shortfallLine(int missing) {
  return std::to_string(missing) + (missing == 1 ? " more coin needed" : " more coins needed");
}

// Zero or less hides the line, so callers can pass price minus balance without checking the sign.
void ShopController::showShortfall(int missing) {
  if (!shortText) return;
  shortText->text = missing > 0 ? shortfallLine(missing) : "";
  shortText->object().setActive(missing > 0);
}

void ShopController::buttonPressed(int n) {
  if (n < 0 || n >= Constants::eggNo) return;
  selected = n;
  const bool isOwned = owned(n);
  changeDisplay(n);
  showShortfall(0);
  // Without a buy button a touch can still choose an owned egg, but nothing can be bought.
  if (!buyButton) {
    if (isOwned) Constants::currentEgg = n;
    return;
  }
  const Egg& e = egg(n);
  if (isOwned) {
    buyButton->setActive(false);
    Constants::currentEgg = n;
  } else if (e.cost <= 0 || n == kGoldEgg) {
    buyButton->setActive(false);
  } else {
    buyButton->setActive(true);
    // The button stays visible but does not react when the balance is short; a balance equal to
    // the price is enough.
    if (auto* b = buyButton->get<eng::Button>()) b->interactable = Constants::GetCoins() >= e.cost;
    if (buyButton->childCount() > 0) setText(&buyButton->child(0), "Buy for " + std::to_string(e.cost));
    // A greyed button alone does not say why it cannot be pressed.
    showShortfall(e.cost - Constants::GetCoins());
  }
}

void ShopController::tryBuy() {
  if (selected < 0 || selected >= Constants::eggNo) return;
  const int c = egg(selected).cost;
  // Only eggs for sale can be bought, once: a mission egg's negative cost would pay the buyer.
  if (c <= 0 || selected == kGoldEgg || owned(selected)) return;
  if (Constants::GetCoins() < c) return;
  // Paying and unlocking reach the disk together: a write that fails in either must leave neither,
  // not an egg paid for and still locked, nor one unlocked and never paid.
  bool bought = false;
  {
    eng::Prefs::Transaction t(eng::Prefs::current());
    // The egg is unlocked only if the payment was accepted. On any failure the values in memory
    // are read back from the store, so that the screen does not show coins or eggs it lacks.
    bought = Constants::ChangeCoins(-c) && Constants::UnlockEgg(selected);
    bought = t.commit() && bought;
  }
  if (bought)
    Constants::currentEgg = selected;
  else
    Constants::syncFromStore();
  // Refreshed after success and failure alike. The panel comes last, so that its lock, colour and
  // level follow the new ownership.
  updateAfford();
  updateCoins();
  if (buyButton) buyButton->setActive(false);
  showShortfall(0);
  changeDisplay(selected);
}

void ShopController::shopExit() {
  // Touching and buying only change the value in memory; this write makes the choice last.
  eng::Prefs::current().setInt(keys::CURRENT_EGG, Constants::currentEgg);
  engine().loadScene("MainMenu");
}

}  // namespace game
