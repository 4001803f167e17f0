#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class UIImage;
struct Sprite;
}  // namespace eng

namespace game {

/// The main menu ("MainMenu"): starts a run, switches zen mode (offered once the best score is 100
/// or more), opens the other screens, and tints the play button with the chosen egg's colour.
class MenuController : public eng::Component {
 public:
  // ---- set in the scene ----
  eng::UIImage* playB = nullptr;  ///< the play button's image
  /// How far the play button's colour is blended from the egg's colour toward white.
  float k = 0.6f;
  eng::UIImage* zenButton = nullptr;  ///< the zen button's image; its object is hidden below a best of 100
  eng::Color zen_on_button{0.55f, 0.9f, 0.55f, 1};  ///< the zen button's colour while zen mode is on

  void PlayClick();
  void ShopClick();
  void StatsClick();
  void LeaderboardClick();
  /// Leaves zen mode in memory (the stored choice stays) and opens the online lobby.
  void OnlineClick();
  /// Switches zen mode and stores the choice under "ZenMode".
  void ZenClick();
  void SetZenButton();
  /// The average colour of the picture of the egg stored under "currentEgg".
  eng::Color getAvg() const;
  /// The alpha-weighted average of every pixel of the texture behind `sprite`, scaled so that its
  /// strongest channel (or half the alpha sum, if larger) becomes 1; alpha 1.
  static eng::Color averageColour(const eng::Sprite& sprite);

  void start() override;

 private:
  eng::SceneObject& zenButtonObject() const;
};

}  // namespace game
