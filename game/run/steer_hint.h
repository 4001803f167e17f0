#pragma once
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class UIImage;
class UIText;
}  // namespace eng

namespace game {

class PlayerScript;

/// The steering hint of a new player's first runs. Shown when a run starts while the best score
/// over all eggs (the "Score" key) is below `untilBest`; fades out as soon as the egg has been
/// steered, or when it breaks. A player who has reached that score has learnt to steer, so no
/// key of its own is needed to remember that the hint was seen. Sits on the hint's panel; its text
/// is the panel's UIText child.
class SteerHint : public eng::Component {
 public:
  static constexpr std::string_view kKeysText = "Hold \u2192 to roll faster, \u2190 to brake";
  static constexpr std::string_view kTouchText = "Touch right to roll faster, left to brake";

  int untilBest = 100;    ///< best score from which the hint is no longer shown
  float fadeTime = 0.6f;  ///< real seconds of the fade-out

  /// The hint is on screen (also while fading out).
  bool showing() const;

  void start() override;
  void update() override;

 private:
  eng::CompRef<PlayerScript> egg_;
  eng::CompRef<eng::UIImage> back_;
  eng::CompRef<eng::UIText> label_;
  eng::Color backColour_{}, textColour_{};
  float fade_ = 1;
  bool fading_ = false;
};

}  // namespace game
