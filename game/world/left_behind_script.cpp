/*
 * Ages by game time each frame. Once the time limit has passed the egg isn't looked up; with no
 * egg, only that limit applies.
 */
#include "game/world/left_behind_script.h"

#include "engine/core/engine.h"
#include "game/run/egg_controller_script.h"

namespace game {

void LeftBehindScript::update() {
  age += engine().time.deltaTime;
  bool gone = lifetime > 0 && age > lifetime;
  if (!gone)
    if (eng::SceneObject* egg = EggControllerScript::Player.get())
      gone = object().position().x < egg->position().x - behind;
  if (gone && !object().destroyPending()) engine().destroy(object());
}

}  // namespace game
