#pragma once
#include "engine/core/component.h"

namespace game {

/// Removes its object once the egg has left it `behind` units behind, or after `lifetime` seconds
/// of game time (0: no time limit). What the run spawns along the course carries one, so the
/// number of live objects stays bounded however long a run lasts.
class LeftBehindScript : public eng::Component {
 public:
  float behind = 30;   ///< world units behind the egg
  float lifetime = 0;  ///< seconds of game time; 0 for none
  float age = 0;

  void update() override;
};

}  // namespace game
