#include "game/run/die_script.h"

#include "engine/core/engine.h"

namespace game {

void DieScript::start() { startRoutine(Die()); }

eng::Routine DieScript::Die() {
  co_await eng::wait(waitTime);
  engine().destroy(object());
}

}  // namespace game
