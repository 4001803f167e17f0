#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"

namespace game {

class SpawnScript;

/// Sends birds across the view and lets mist drift into it, over the zones that have them. It
/// spawns just beyond the right edge of the main camera's view, ahead of the egg.
class AmbientSpawner : public eng::Component {
 public:
  eng::CompRef<SpawnScript> spawner;  ///< whose current zone decides what appears
  const eng::Template* bird = nullptr;
  const eng::Template* mist = nullptr;
  std::vector<bool> birdsIn;  ///< per zone
  std::vector<bool> mistIn;   ///< per zone
  float birdEvery = 6;        ///< mean seconds between birds
  float mistEvery = 1.5f;     ///< mean seconds between mist puffs

  float untilBird = 2, untilMist = 0;

  void update() override;
};

}  // namespace game
