#include "game/run/follow_script.h"

#include "engine/core/scene_object.h"
#include "game/run/egg_controller_script.h"

namespace game {

void FollowScript::start() {
  followT = EggControllerScript::Player;
  offsetDepth = object().depth();
}

void FollowScript::update() {
  if (auto* egg = followT.get()) {
    object().setPosition(egg->position());
    object().setDepth(egg->worldDepth() + offsetDepth);
  }
}

}  // namespace game
