/*
 * Fills the widgets of one leaderboard row from one entry, skipping those the template left unset,
 * and draws its egg from a cache shared by the rows, so that a picture is painted once however
 * many rows show it.
 */
#include "game/leaderboard/score_entry_script.h"

#include <map>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/art/egg_art.h"
#include "game/profile/constants.h"

namespace game {

eng::Sprite ScoreEntryScript::eggPicture(int egg) {
  if (egg < 0 || egg >= Constants::eggNo) return {};
  static std::map<int, eng::Sprite> painted;
  auto it = painted.find(egg);
  if (it == painted.end()) {
    constexpr int kPpu = 48;
    it = painted
             .emplace(egg, eng::Sprite::fromImage(art::eggSprite(art::eggLookFor(egg), 0, 1, kPpu),
                                                  {0.5f, 0.5f}, kPpu))
             .first;
  }
  return it->second;
}

void ScoreEntryScript::SetEntry(const std::string& name, int egg, int score, bool myScore, int nth) {
  if (nameT) nameT->text = name.empty() ? "Name" : name;
  if (eggT) {
    eggT->sprite = eggPicture(egg);
    eggT->color.a = eggT->sprite.valid() ? 1.0f : 0.0f;  // no picture: nothing drawn
  }
  if (scoreT) scoreT->text = std::to_string(score);
  // Without `myScore` the image keeps the colour the template gave it.
  if (myScore && canvasImage) canvasImage->color = kMyScoreColour;
  if (num) num->text = std::to_string(nth) + ".";
}

}  // namespace game
