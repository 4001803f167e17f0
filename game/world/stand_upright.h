#pragma once
#include "engine/core/component.h"

namespace game {

/// Scenery that stands upright whatever the tilt of the ground it is placed on: when created it
/// turns to the vertical and sinks until the downhill edge of its foot meets the ground again
/// (the rest of the foot goes into the earth, which is drawn in front of it).
class StandUpright : public eng::Component {
 public:
  /// Half the width of the item's foot, world units: how far the ground may fall away under it.
  float footHalfWidth = 0;
  /// Steeper ground than this sinks the item no deeper (degrees).
  static constexpr float maxTilt = 60;

  /// How far an item with `footHalfWidth` sinks on ground tilted `tilt` degrees.
  static float sinkFor(float footHalfWidth, float tilt);

  void created() override;
};

}  // namespace game
