/*
 * Swaps gravity scale, angular drag, steering power and picture when the skill fires, and undoes
 * this in collisionEnter. parachuteOut links the two, so floor contacts with the parachute closed
 * change nothing.
 */
#include "game/skills/parachute.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite_renderer.h"
#include "game/run/player_script.h"

namespace game {

void Parachute::start() {
  rig = object().get<eng::RigidBody>();
  spr = object().get<eng::SpriteRenderer>();
  p = object().get<PlayerScript>();
  // Saved once: closing restores the authored settings, whatever changed them meanwhile.
  if (auto* r = rig.get()) {
    origGravity = r->gravityScale;
    origAngD = r->angularDrag;
  }
  if (auto* ps = p.get()) origPow = ps->pow;
}

void Parachute::skillUsed() {
  // Using the skill again while open is harmless to the saved values, since only start() writes
  // them.
  parachuteOut = true;
  if (auto* r = rig.get()) {
    r->setGravityScale(gravityReduce);
    r->angularDrag = 0.25f;
  }
  // Without a valid picture the egg keeps its current one.
  if (auto* s = spr.get(); s && par.valid()) s->sprite = par;
  if (auto* ps = p.get()) ps->pow = 0;
}

void Parachute::collisionEnter(const eng::Collision& c) {
  if (!parachuteOut || !c.other || c.other->tag() != "Floor") return;
  parachuteOut = false;
  if (auto* ps = p.get()) {
    ps->updateSprite();
    ps->pow = origPow;
  }
  if (auto* r = rig.get()) {
    r->setGravityScale(origGravity);
    r->angularDrag = origAngD;
  }
}

}  // namespace game
