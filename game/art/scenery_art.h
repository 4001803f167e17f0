#pragma once
// Scenery: the things that stand along the slope, a few kinds per zone.
#include "engine/render/image.h"
#include "game/art/art_zone.h"

namespace game::art {

/// One picture of scenery with the world size it is meant to be drawn at.
struct SceneryItem {
  eng::Image image;
  float widthUnits = 0;   ///< image.width / ppu
  float heightUnits = 0;  ///< image.height / ppu
  const char* name = "";  ///< "tree", "cactus", ... for tools
};

/// Number of scenery kinds of a zone (at least 3; zones wrap round).
int sceneryCount(int zone);

/// Scenery kind `variant` (wraps round) of zone `zone` (wraps round).
/// Pivot: bottom centre of the image, where the item stands on the ground; its lowest few
/// pixels (about 0.06 units) are a foot meant to sink into the ground so that it sits on a
/// gently tilted floor without a gap. Sizes run from about 0.7 × 0.6 units (flowers, gumdrops)
/// to 2.0 × 2.8 (trees).
SceneryItem sceneryFor(int zone, int variant, int ppu = 64);

}  // namespace game::art
