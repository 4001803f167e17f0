#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/world/zone.h"

namespace game {

/// One kind of floor piece of a zone, as authored.
struct FloorDef {
  float length = 8;           ///< world units along the piece
  int variant = 0;            ///< floor look of the zone (game/art floorStyleFor)
  std::string tag = "Floor";  ///< "Floor" or "DamageFloor"
  float prob = 1;             ///< weight when a piece is drawn
  int line = 0;
};

/// One scenery item a zone's pieces may carry, as authored.
struct SceneryDef {
  int item = 0;       ///< which of the zone look's scenery pictures (game/art sceneryFor)
  float prob = 0.3f;  ///< chance, 0..1, per piece
  float size = 2;     ///< length of piece the item needs, world units
  int line = 0;
};

/// One zone of the slope as authored in content/zones.toml.
struct ZoneDef {
  std::string name;
  int look = 0;  ///< the art zone its floors and scenery are painted as
  float zoneProb = 1;
  float yolkProb = 0.3f;
  eng::Color background{0.5f, 0.7f, 0.9f, 1};
  bool birds = false;  ///< birds fly over this zone
  bool mist = false;   ///< mist drifts over this zone
  std::vector<FloorDef> floors;
  std::vector<SceneryDef> scenery;
  int line = 0;
};

/// Everything authored about the world of a run: the generator's settings, the cloud's speeds,
/// the background blend, the ambient props and the zone table.
struct WorldContent {
  // generator
  int QSize = 40;            ///< floor pieces alive at once
  float zoneLen = 150;       ///< mean zone length, world units
  float floorDist = 1.4f;    ///< height of a yolk above the middle of its piece
  float floorThickness = 3;  ///< how deep the floor pieces reach below their surface
  float yolkRespawn = 5;     ///< race yolk spawners: real seconds before a taken yolk is replaced
  // background
  float changeDist = 12;  ///< half width of the colour blend at a zone boundary
  // cloud
  float startSpd = 4;         ///< the front's starting speed, units per second
  float acceleration = 0.1f;  ///< units per second squared
  float cloudStart = -30;     ///< x where the front starts
  float timeStart = 4;        ///< seconds to contact at which the screen starts darkening
  // ambient props
  float birdEvery = 6;     ///< mean seconds between birds over a zone that has them
  float mistEvery = 1.5f;  ///< mean seconds between mist puffs over a zone that has them

  std::vector<ZoneDef> zoneDefs;
  /// The generator's zone table, with the registered templates (filled by loadWorldContent).
  std::vector<Zone> zones;
};

/// Reads and validates the world content. Throws ContentError naming the file, the line and the
/// field of the first problem. Registers no templates (`zones` stays empty).
WorldContent parseWorldContent(std::string_view text, const std::string& name);

/// Reads content/zones.toml once, registers the world's templates and returns the cached result;
/// later calls return the same object. Throws ContentError on a bad file.
const WorldContent& loadWorldContent();

}  // namespace game
