/*
 * Each creation overwrites the shared handle, with an empty one if no pointer is set.
 */
#include "game/world/object_consts_online.h"

#include "engine/core/scene_object.h"

namespace game {

void ObjectConstsOnline::created() {
  spawnerOnline = spawnerOnline_p ? spawnerOnline_p->ref() : eng::ObjRef{};
}

}  // namespace game
