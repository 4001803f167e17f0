#include "game/skills/gravity.h"

#include "engine/core/engine.h"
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
  // A second use while the first lasts starts the time again: the first one's end is dropped.
  restoreToNormal(time);
}

void Gravity::restoreToNormal(float wait) { left_ = wait; }

void Gravity::fixedUpdate() {
  // Counted in physics steps: the egg falls by the changed gravity for the same number of steps
  // at any frame rate (a wait resumed once a frame would end it up to a frame late).
  if (left_ <= 0) return;
  left_ -= engine().time.fixedDeltaTime;
  if (left_ <= 0) restore();
}

void Gravity::resetNorm() {
  left_ = 0;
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
