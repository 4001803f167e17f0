#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class UIImage;
}

namespace game {

class PlayerScript;

/// The egg's life on the HUD. The fill drops the moment the egg is hurt; the part just lost stays
/// visible behind it in a paler colour for a moment and then shrinks away, so every hit reads as a
/// chunk bitten off the bar. Healing raises both at once. Sits on the bar's frame; reads the egg
/// spawned for this run (EggControllerScript::Player).
class LifeBar : public eng::Component {
 public:
  eng::UIImage* fill = nullptr;   ///< the life left: a horizontal fill from the left
  eng::UIImage* trail = nullptr;  ///< the life just lost, under the fill
  float trailDelay = 0.35f;       ///< game seconds the lost part stays before it shrinks
  float trailSpeed = 0.8f;        ///< how fast it shrinks, in bars per game second

  /// Life left as a fraction of the egg's maximum, 0..1 (0 once the egg broke).
  float fraction() const { return shown_; }
  /// Where the trailing lost part ends, 0..1; never below fraction().
  float trailFraction() const { return trail_; }
  /// The fill's colour for a fraction: green when healthy, through yellow to red when nearly broken.
  static eng::Color colourFor(float fraction);

  void start() override;
  void update() override;

 private:
  eng::CompRef<PlayerScript> egg_;
  float shown_ = 1, trail_ = 1, hold_ = 0;
};

}  // namespace game
