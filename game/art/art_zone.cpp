/*
 * Looks up a zone's name and sky colour in two tables ordered as ArtZone is.
 */
#include "game/art/art_zone.h"

#include <array>

#include "game/art/paint.h"

namespace game::art {

const char* zoneName(int zone) {
  static constexpr std::array<const char*, kZoneCount> names{"grass", "desert", "snow",  "rock", "autumn",
                                                             "night", "lava",   "candy", "ice",  "swamp"};
  // Does not wrap as the sky does: zone 10 gives "?" here, but zone 0's colour in zoneBackground.
  return zone >= 0 && zone < kZoneCount ? names[static_cast<size_t>(zone)] : "?";
}

eng::Color zoneBackground(int zone) {
  static constexpr std::array<std::uint32_t, kZoneCount> sky{
      0x9ED8F5, 0xFFDDA8, 0xCFE3F2, 0xAFC3D6, 0xF7CFA0, 0x232C5C, 0x5E2A2A, 0xFFD6EC, 0xD8F3FF, 0xA9C4A0};
  return paint::rgb(sky[static_cast<size_t>(wrapZone(zone))]);
}

}  // namespace game::art
