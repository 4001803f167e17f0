#include "game/skills/immune.h"

#include "engine/core/engine.h"
#include "game/run/player_script.h"
#include "game/skills/skill_effect.h"

namespace game {

void Immune::start() { p = object().get<PlayerScript>(); }

void Immune::skillUsed() {
  if (spawn) {
    auto& shield = engine().spawn(*spawn, object().position());
    shield.setDepth(object().worldDepth() + offsetDepth);
    // The shield lasts exactly as long as the immunity; our shield picture also follows the egg.
    if (auto* fx = shield.get<SkillEffect>()) {
      fx->lifetime = time;
      fx->follow = object().ref();
    } else {
      engine().destroy(shield, time);
    }
    i = shield.ref();
  }
  if (auto* ps = p.get()) {
    ps->immune = true;
    ps->immuneTime = time;
  }
}

void Immune::kill_I() {
  if (auto* s = i.get()) engine().destroy(*s);
  i = {};
}

}  // namespace game
