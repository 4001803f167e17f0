#pragma once
#include "engine/core/component.h"

namespace game {

/// A spike of the cloud: spins at its own rate, with a random size and depth.
class SpikyScript : public eng::Component {
 public:
  /// Spin in degrees per 60 Hz frame.
  float rotSpd = 0;

  /// New random spin (±4 degrees a 60 Hz frame), size (0.7 to 1.3) and world depth (−5 to −3).
  void Randomize();

  void update() override;
};

}  // namespace game
