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

/// How far up from the bottom row of a scenery picture its foot reaches, world units: the part of
/// the item that meets the ground (more than the painted foot, so that a narrow stem counts).
inline constexpr float kFootDepth = 0.15f;

/// Half the width of what a picture stands on: the widest opaque (alpha >= 128) pixel of its lowest
/// `kFootDepth` rows, measured from the pivot column; world units.
float footHalfWidth(const eng::Image& image, int ppu);

/// What is known of a scenery kind without its picture.
struct SceneryShape {
  int width = 0, height = 0;  ///< of sceneryFor(zone, variant, ppu).image, pixels
  float footHalfWidth = 0;    ///< footHalfWidth() of that image, world units
};

/// The shape of `sceneryFor(zone, variant, ppu)`. At the game's 64 pixels per unit nothing is
/// painted (a process that draws nothing still stands its scenery on the ground); at any other
/// scale the foot is measured from a painting.
SceneryShape sceneryShapeFor(int zone, int variant, int ppu = 64);

}  // namespace game::art
