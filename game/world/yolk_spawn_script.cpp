/*
 * Makes yolks in a coroutine, while update() watches the yolk's handle and `making_` to decide
 * when to start the next one.
 */
#include "game/world/yolk_spawn_script.h"

#include "engine/core/engine.h"

namespace game {

void YolkSpawnScript::start() {
  making_ = true;
  startRoutine(make(0));
}

void YolkSpawnScript::update() {
  if (!myYolk_ && !making_) {
    making_ = true;
    startRoutine(make(waitTime));
  }
}

eng::Routine YolkSpawnScript::make(float wait) {
  making_ = true;
  if (wait > 0) co_await eng::waitRealtime(wait);
  if (yolk) {
    eng::SceneObject& y = engine().spawn(*yolk, object().position(), 0);
    y.setDepth(object().worldDepth());
    myYolk_ = y.ref();
  }
  // Cleared after `myYolk_` is set; sooner, update() could start a second coroutine.
  making_ = false;
}

}  // namespace game
