#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/core/template.h"

namespace game {

/// One kind of stretch of the slope: how often it comes up, how often its pieces carry yolk, the
/// sky behind it, the floor pieces it is built from and the scenery that may stand on them.
/// `floors`, `lengths` and `floorProb` run in parallel, as do `scenery`, `sceneryProb` and
/// `scenerySize`.
struct Zone {
  float zoneProb = 1;       ///< weight when the next zone is drawn (weights need not sum to 1)
  float yolkProb = 0;       ///< chance, 0..1, that a piece of this zone gets a yolk pickup
  eng::Color background{};  ///< camera background while in this zone
  std::vector<const eng::Template*> floors;   ///< floor pieces; origin at the start, extending along +x
  std::vector<float> lengths;                 ///< length of floors[i] along its x axis, world units
  std::vector<float> floorProb;               ///< weight of floors[i] when a piece is drawn
  std::vector<const eng::Template*> scenery;  ///< items that may stand on this zone's pieces
  std::vector<float> sceneryProb;             ///< independent chance, 0..1, of scenery[i] per piece
  std::vector<float> scenerySize;             ///< length of piece scenery[i] needs, world units
};

}  // namespace game
