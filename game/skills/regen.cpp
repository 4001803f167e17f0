/*
 * Heals the egg by passing takeDamage a negative amount.
 */
#include "game/skills/regen.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/run/player_script.h"

namespace game {

void Regen::start() { p = object().get<PlayerScript>(); }

void Regen::skillUsed() {
  if (spawn) {
    auto& fx = engine().spawn(*spawn, object().position());
    fx.setDepth(object().worldDepth() + offsetDepth);
  }
  // With amount 15, lifeOn 90 and life 100, max(-15, -10) passes -10.
  if (auto* ps = p.get()) ps->takeDamage(std::max(-amount, ps->lifeOn - ps->life));
}

}  // namespace game
