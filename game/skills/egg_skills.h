#pragma once
#include "engine/core/scene_object.h"
#include "game/profile/egg_catalogue.h"
#include "game/skills/egg_skill_values.h"

namespace game {

/// Adds the egg's skill components to its template root with their authored values from the
/// catalogue (the egg's [egg.boost], [egg.parachute], ... tables). The gold egg gets every skill
/// switched off plus its GoldEggScript, which switches on the player's choice. Effect objects and
/// pictures are our own templates and art. Throws ContentError on a malformed skill table.
void addEggSkills(eng::SceneObject& eggRoot, const EggDef& def);
/// The same with the values read already (readEggSkillValues): what an egg's template keeps, so
/// that it holds neither the authored table nor reads it at every spawn.
void addEggSkills(eng::SceneObject& eggRoot, int eggIndex, const EggSkillValues& values);

/// Registers the skills' effect objects (boost burst, heal sparkles, shield, jet flame). Part of the
/// start-up: call before the template catalogue is frozen.
void registerSkillTemplates();

}  // namespace game
