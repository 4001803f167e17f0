#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template.h"

namespace eng {
class SpriteRenderer;
}

namespace game {

class SpikyScript;

/// A spike holder of the cloud (tagged "Spiky"). Keeps pace with the front and within reach of
/// the egg vertically; shows a random spike once it comes near the egg or into view, and then
/// places one more holder behind itself, so the spikes fill in leftwards as far as the view goes.
/// Out of view and well behind the egg it hides again and removes the holder it placed.
class SpikeController : public eng::Component {
 public:
  // ---- set by the holder's template ----
  eng::ObjRef child;                      ///< the spike, inactive until activation
  SpikyScript* S = nullptr;               ///< the spike's behaviour
  eng::SpriteRenderer* Sr = nullptr;      ///< shows the spike's picture
  const eng::Template* holder = nullptr;  ///< placed behind this one on activation

  eng::ObjRef behindMe;
  eng::Vec2 travel{};
  bool vis = false;
  float playerY = 0;
  float old_spd = 0;

  /// A holder activates by nearness once its x exceeds the chased object's x minus this.
  static constexpr float nearBehind = 6;

  /// Shows a spike and places the next holder about x_density ± `w` to the left.
  void activate(float w);

  void update() override;
  void becameVisible() override;
  void becameInvisible() override;
};

}  // namespace game
