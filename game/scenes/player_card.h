#pragma once
#include <functional>

#include "engine/core/component.h"

namespace eng {
class UIImage;
class UIText;
struct Sprite;
}  // namespace eng

namespace game {

/// What the main menu shows of the player, filled when the menu starts (the profile is loaded by
/// then): the coin balance, the best score, and the current egg's picture, name and level.
class PlayerCard : public eng::Component {
 public:
  eng::UIText* coinText = nullptr;
  eng::UIText* bestText = nullptr;
  eng::UIImage* eggImage = nullptr;
  eng::UIText* eggName = nullptr;
  eng::UIText* levelText = nullptr;
  /// Hands the card's egg to its picture (which paints it when it is first drawn); without it the
  /// image shows the egg template's own picture.
  std::function<void(eng::UIImage&, int egg)> showEgg;

  void start() override;
};

}  // namespace game
