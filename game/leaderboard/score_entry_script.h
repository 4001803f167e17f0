#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/render/sprite.h"

namespace eng {
class UIText;
class UIImage;
}  // namespace eng

namespace game {

/// One row of the leaderboard. The widgets are set by the row template; they sit on the row's
/// own objects and live as long as it does.
class ScoreEntryScript : public eng::Component {
 public:
  /// The highlight of this device's rows: a translucent yellow-orange.
  static constexpr eng::Color kMyScoreColour{1, 0.8875982f, 0, 0.3921569f};

  eng::UIText* nameT = nullptr;
  eng::UIText* scoreT = nullptr;
  eng::UIImage* eggT = nullptr;
  eng::UIImage* canvasImage = nullptr;
  eng::UIText* num = nullptr;

  /// Fills the row: rank `nth`, the name ("Name" when empty), the picture of egg `egg` (none when
  /// there is no such egg), the score, and the highlight when `myScore`.
  void SetEntry(const std::string& name, int egg, int score, bool myScore, int nth);

  /// The picture of egg `egg` as the rows show it (painted once per egg); invalid outside the
  /// catalogue.
  static eng::Sprite eggPicture(int egg);
};

}  // namespace game
