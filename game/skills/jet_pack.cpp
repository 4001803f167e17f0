#include "game/skills/jet_pack.h"

#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"

namespace game {

void JetPack::start() {
  ad = {0, jetPower * 0.5f};
  jetPower = jetPower / 3;
  rig = object().get<eng::RigidBody>();
}

void JetPack::skillUsed() {
  jet = true;
  timeOn = jetTime;
  if (auto* old = sp.get()) engine().destroy(*old);
  sp = {};
  if (toSpawn) {
    auto& flame = engine().spawn(*toSpawn, object().position(), object().rotation(), &object());
    sp = flame.ref();
  }
}

// In physics steps: each step gets the same thrust whatever the frame rate (added once a frame, a
// step after a long frame got a lump and the next one none).
void JetPack::fixedUpdate() {
  if (!jet) return;
  const float dt = engine().time.fixedDeltaTime;
  const eng::Vec2 up = eng::rotate({0, 1}, object().rotation());
  if (auto* r = rig.get()) r->addForce((up * jetPower + ad) * dt);
  timeOn -= dt;
  if (timeOn < 0) {
    jet = false;
    if (auto* f = sp.get()) engine().destroy(*f);
    sp = {};
  }
}

}  // namespace game
