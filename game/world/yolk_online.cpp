/*
 * Destroys the yolk when a tagged networked player other than `PlayerOnline` touches it, comparing
 * objects by address, not by name.
 */
#include "game/world/yolk_online.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/run/egg_controller_script.h"

namespace game {

void YolkOnline::triggerEnter(eng::Collider& other) {
  eng::SceneObject& o = other.object();
  if (o.tag() == "OnlinePlayer" && &o != EggControllerScript::PlayerOnline.get()) engine().destroy(object());
}

}  // namespace game
