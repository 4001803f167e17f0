#pragma once
// Floor pieces: the long straight planks of ground the slope is built from.
#include "engine/core/math.h"
#include "engine/render/image.h"
#include "game/art/art_zone.h"

namespace game::art {

/// What the surface band along the top of a floor piece looks like.
enum class FloorEdge {
  Grass,      ///< grass with scalloped tufts hanging over the earth
  Sand,       ///< sand with wind ripples
  Snow,       ///< a snow cap with little icicles
  Rock,       ///< angular grey rock
  Leaves,     ///< grass strewn with autumn leaves
  LavaCrust,  ///< dark crust plates over glowing lava
  Candy,      ///< pink frosting with drips and sprinkles
  Ice,        ///< glossy ice
  Moss,       ///< dark moss with hanging strands
};

/// The look of one kind of floor piece.
struct FloorStyle {
  eng::Color top{0.45f, 0.78f, 0.3f, 1};    ///< colour of the surface band
  eng::Color body{0.55f, 0.38f, 0.25f, 1};  ///< colour of the earth below
  eng::Color accent{0.3f, 0.6f, 0.2f, 1};   ///< second colour of the edge (blades, leaves, glow...)
  FloorEdge edge = FloorEdge::Grass;
  bool damaging = false;    ///< ground that hurts: red-hot glowing crust, thorns, glowing cracks
  float bandUnits = 0.24f;  ///< depth of the surface band in world units
  bool operator==(const FloorStyle&) const = default;
};

/// Floor variants per zone: 0 and 1 are ordinary ground ("Floor"), 2 is the zone's damaging
/// ground ("DamageFloor").
inline constexpr int kFloorVariants = 3;

/// The floor style of variant `variant` (wraps round) of zone `zone` (wraps round).
FloorStyle floorStyleFor(int zone, int variant);

/// A straight floor piece `lengthUnits` long and `thicknessUnits` thick.
/// Size: round(length·ppu) × round(thickness·ppu) pixels; the image is exactly the piece: its
/// top row is the walkable surface, its left column the start of the piece.
/// Pivot: the left end of the top surface, the image's top-left corner (pixel (0, 0)).
/// The ends are cut square so that pieces join end to end.
eng::Image floorPiece(const FloorStyle& style, float lengthUnits, float thicknessUnits, int ppu = 64);

/// The earth darkens with depth; along the bottom row of a piece it is this colour on average
/// (opaque; about 0.82 × body), so that ground drawn below a piece carries on without a seam.
/// The candy zone's cake has layers, whose colours the bottom row may cut through instead.
eng::Color floorBottomColour(const FloorStyle& style);

}  // namespace game::art
