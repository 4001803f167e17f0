#pragma once
// The zones of the slope as the art knows them: each has its own ground (floor_art.h), its own
// scenery (scenery_art.h) and a matching sky colour.
#include "engine/core/math.h"

namespace game::art {

/// The zones, by number. The zone table of the game is authored data; these numbers are the
/// looks it can pick from (zone k of the table may use look k, as the default scenes do).
enum class ArtZone { Grass, Desert, Snow, Rock, Autumn, Night, Lava, Candy, Ice, Swamp };
inline constexpr int kZoneCount = 10;

/// "grass", "desert", ... for tools and logs; "?" for an unknown zone.
const char* zoneName(int zone);

/// A sky colour that goes with the zone's ground and scenery (opaque). Zones outside
/// 0 .. kZoneCount − 1 wrap round.
eng::Color zoneBackground(int zone);

/// `zone` wrapped into 0 .. kZoneCount − 1.
constexpr int wrapZone(int zone) { return ((zone % kZoneCount) + kZoneCount) % kZoneCount; }

}  // namespace game::art
