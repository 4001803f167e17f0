#pragma once
#include <string>

namespace game {

struct WorldContent;

/// Names of the world's templates.
namespace world_templates {
inline constexpr const char* kYolk = "world.yolk";
inline constexpr const char* kSpikeHolder = "world.spikeholder";
inline constexpr const char* kMist = "prop.mist";
inline constexpr const char* kBird = "prop.bird";
/// "floor.<zone>.<floor>".
std::string floorName(int zone, int floor);
/// "scenery.<look>.<item>".
std::string sceneryName(int look, int item);
}  // namespace world_templates

/// Registers the floor pieces and scenery of every zone, the yolk pickup, the spike holder, the
/// cloud puff, the mist and the bird, and fills `w.zones` with the generator's zone table.
/// Pictures are painted on the first spawn of each template.
void registerWorldTemplates(WorldContent& w);

}  // namespace game
