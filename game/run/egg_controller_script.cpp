#include "game/run/egg_controller_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/profile/constants.h"
#include "game/run/player_script.h"
#include "game/screens/sound_manager.h"

namespace game {

void EggControllerScript::created() {
  soundManager = nullptr;
  if (auto* o = engine().findIncludingInactive("SoundManager")) soundManager = o->get<SoundManager>();
  mostRecentSpawned = 100;
  skillCont = skillCont_p ? skillCont_p->get<SkillBar>() : nullptr;
  spawned = false;
  if (!online) SpawnPlayer();
}

void EggControllerScript::destroyed() {
  // The scene's bar and sound player go with the scene; do not leave the class-wide references
  // pointing at them.
  skillCont = nullptr;
  soundManager = nullptr;
}

void EggControllerScript::SpawnPlayer() {
  eng::logDebug("SpawnPlayer");
  if (spawned) return;
  spawned = true;
  offset = {0, 3.5f};
  const auto i = static_cast<size_t>(Constants::currentEgg);
  if (i >= Constants::Eggs.size() || !Constants::Eggs[i].templ) {
    Player = eng::ObjRef{};  // the run controller ends a run without an egg
    return;
  }
  auto& egg = eng::engine().spawn(*Constants::Eggs[i].templ, {5.15f, 11.0f});
  Player = egg.ref();
  if (auto* p = egg.get<PlayerScript>()) {
    p->immune = true;
    p->immuneTime = 1;
  }
}

void EggControllerScript::movePlayer(eng::Vec2 pos) {
  auto* egg = Player.get();
  if (!egg) return;
  egg->translate((offset + pos) - egg->position());
}

}  // namespace game
