/*
 * Assembles the course generator from the loaded world content, then a second object pointing at
 * it, and returns references to both components.
 */
#include "game/online/online_course.h"

#include "game/online/spawn_script_online.h"
#include "game/world/object_consts_online.h"
#include "game/world/world_content.h"
#include "game/world/world_templates.h"

namespace game {

OnlineCourse addOnlineCourse(eng::Engine& e) {
  const WorldContent& w = loadWorldContent();
  eng::SceneObject& obj = e.create("Spawner");
  auto& gen = obj.add<SpawnScriptOnline>();
  gen.zones = w.zones;
  gen.zoneLen = w.zoneLen;
  gen.floorDist = w.floorDist;
  gen.yolk_spawner = eng::TemplateCatalogue::find(world_templates::kYolkSpawner);

  eng::SceneObject& consts = e.create("ObjectConstsOnline");
  auto& c = consts.add<ObjectConstsOnline>();
  // Host-side player objects pick up their generator through ObjectConstsOnline when created, so
  // the link is made here, while the scene is built.
  c.spawnerOnline_p = &obj;
  return {gen, c};
}

}  // namespace game
