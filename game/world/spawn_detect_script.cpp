/*
 * Keeps ground ahead of the egg: a step that finds the trigger too near builds one piece, moves
 * the trigger to its start and then checks the egg for a fall.
 */
#include "game/world/spawn_detect_script.h"

#include "engine/core/scene_object.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/world/spawn_script.h"

namespace game {

void SpawnDetectScript::start() {
  Player = EggControllerScript::Player;
  dist = 50;
}

void SpawnDetectScript::fixedUpdate() {
  SpawnScript* spawner = Spawner.get();
  eng::SceneObject* egg = Player.get();
  if (!spawner || !egg) return;
  const eng::Vec2 T = object().position();
  // With dist 50 and the egg at x 100, a trigger at 149 goes on and one at 150 returns, which
  // skips the fall check too.
  if (!(T.x < egg->position().x + dist)) return;
  const eng::Vec2 S = spawner->GenNew();
  object().translate(S - T);
  object().setDepth(spawner->pieceDepth);
  // GenNew may have moved the egg onto the course: compare with where it is now.
  if (eng::SceneObject* e = Player.get())
    if (e->position().y < S.y - fallDepth)
      if (PlayerScript* p = e->get<PlayerScript>(); p && p->enabled())
        p->takeDamage(fallDamage, DeathCause::Fall);
}

}  // namespace game
