#include "game/skills/gravity.h"

#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/run/player_script.h"

namespace game {

void Gravity::start() {
  p = object().get<eng::RigidBody>();
  p2 = object().get<PlayerScript>();
  if (auto* r = p.get()) oldGrav = r->gravityScale;
  if (auto* ps = p2.get()) {
    oldPow = ps->pow;
    oldDam = ps->damageBound;
  }
}

void Gravity::skillUsed() {
  if (auto* r = p.get()) r->setGravityScale(newGrav);
  if (auto* ps = p2.get()) {
    ps->pow = newPow;
    ps->damageBound = newDam;
  }
  // A second use while the first lasts must not be cut short by the first one's restore.
  stopAllRoutines();
  startRoutine(restoreToNormal(time));
}

eng::Routine Gravity::restoreToNormal(float wait) {
  co_await eng::wait(wait);
  restore();
}

void Gravity::resetNorm() {
  stopAllRoutines();
  restore();
}

void Gravity::restore() {
  if (auto* r = p.get()) r->setGravityScale(oldGrav);
  if (auto* ps = p2.get()) {
    ps->pow = oldPow;
    ps->damageBound = oldDam;
  }
}

}  // namespace game
