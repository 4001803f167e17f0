#pragma once
#include <cstdint>
#include <string>

namespace game {

struct WorldContent;

/// Names of the world's templates.
namespace world_templates {
inline constexpr const char* kYolk = "world.yolk";
/// A race's yolk: another racer's touch removes this device's copy.
inline constexpr const char* kYolkOnline = "world.yolk.online";
/// A race's yolk site, spawned on every device: keeps one race yolk there.
inline constexpr const char* kYolkSpawner = "world.yolkspawner";
inline constexpr const char* kSpikeHolder = "world.spikeholder";
inline constexpr const char* kMist = "prop.mist";
inline constexpr const char* kBird = "prop.bird";
/// Collision layers beside the default one (1), which every other collider is on.
/// Yolks: every collider meets them.
inline constexpr std::uint16_t kPickupLayer = 1u << 1;
/// Another racer's egg as a race draws it: it only senses yolks.
inline constexpr std::uint16_t kRacerLayer = 1u << 2;
/// "floor.<zone>.<floor>".
std::string floorName(int zone, int floor);
/// "scenery.<look>.<item>".
std::string sceneryName(int look, int item);
}  // namespace world_templates

/// Registers the floor pieces and scenery of every zone, the yolk pickup, the race's yolk and yolk
/// spawner, the spike holder, the
/// cloud puff, the mist and the bird, and fills `w.zones` with the generator's zone table.
/// Nothing is painted here: a template's picture is made at its first spawn, painted on a picture
/// helper at once where a renderer is open and only if ever drawn where none is.
void registerWorldTemplates(WorldContent& w);

}  // namespace game
