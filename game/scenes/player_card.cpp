/*
 * Fills the player card once at start from the profile and the store, skipping widgets that were
 * not set and leaving the egg part untouched when the current egg's number has no catalogue entry.
 */
#include "game/scenes/player_card.h"

#include <string>

#include "engine/store/prefs.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/scenes/egg_templates.h"

namespace game {

void PlayerCard::start() {
  if (coinText) coinText->text = std::to_string(Constants::GetCoins());
  if (bestText) bestText->text = std::to_string(eng::Prefs::current().getInt(keys::BEST_SCORE, 0));
  const int egg = Constants::currentEgg;
  if (egg < 0 || egg >= Constants::eggNo || static_cast<size_t>(egg) >= Constants::Eggs.size()) return;
  const auto i = static_cast<size_t>(egg);
  if (eggImage) {
    if (showEgg)
      showEgg(*eggImage, egg);
    else
      eggImage->sprite = eggPicture(egg);
  }
  if (eggName) eggName->text = Constants::Eggs[i].name;
  // Levels are stored from zero, so a stored 4 reads "Lv 5".
  if (levelText && i < Constants::egg_levels.size())
    levelText->text = "Lv " + std::to_string(Constants::egg_levels[i] + 1);
}

}  // namespace game
