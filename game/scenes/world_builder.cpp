#include "game/scenes/world_builder.h"

namespace game {

void buildWorld(eng::Engine&, const WorldSceneRefs&) {}

}  // namespace game
