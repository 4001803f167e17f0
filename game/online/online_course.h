#pragma once
#include "engine/core/engine.h"

namespace game {

class SpawnScriptOnline;
class ObjectConstsOnline;

/// What addOnlineCourse made (both objects are activated with the rest of the scene).
struct OnlineCourse {
  SpawnScriptOnline& generator;
  ObjectConstsOnline& consts;
};

/// Adds the race's course to a scene being built: the generator on the object "Spawner", set up from
/// the world content (zone table, zone length, yolk height, the yolk spawner), and the object that
/// publishes it to the networked players (ObjectConstsOnline). Nothing is built until the host's
/// Begin().
OnlineCourse addOnlineCourse(eng::Engine& e);

}  // namespace game
