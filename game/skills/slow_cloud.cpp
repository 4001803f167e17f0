/*
 * Lowers the chasing cloud's shared speed at each use, without a floor.
 */
#include "game/skills/slow_cloud.h"

#include "game/world/cloud_script.h"

namespace game {

void SlowCloud::skillUsed() { CloudScript::cloud_spd -= spd_down; }

}  // namespace game
