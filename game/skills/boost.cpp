/*
 * Pushes the egg along its own up direction and, when a template is set, spawns it at an offset
 * along that line.
 */
#include "game/skills/boost.h"

#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"

namespace game {

void Boost::start() { rig = object().get<eng::RigidBody>(); }

void Boost::skillUsed() {
  eng::SceneObject& egg = object();
  const eng::Vec2 up = eng::rotate({0, 1}, egg.rotation());
  if (spawn) engine().spawn(*spawn, egg.position() + up * spawnOffset, egg.rotation());
  // Scaling the rotated vector makes the push follow the egg's tilt.
  if (auto* r = rig.get()) r->addForce(up * power);
}

}  // namespace game
