#include "game/online/activate_begin_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/net/net_object.h"
#include "engine/net/session_manager.h"
#include "game/online/online_controller_script.h"

namespace game {

void ActivateBeginScript::created() {
  eng::logLine("hello hello");
  OnlineControllerScript::beg();
}

void ActivateBeginScript::start() {
  // Removed once every peer has had it: the host takes it out of the session (a later joiner
  // would otherwise be sent it and begin at once); a client only drops its own copy.
  auto* n = object().get<eng::net::NetObject>();
  if (n && n->isServer() && n->manager())
    n->manager()->despawn(object());
  else
    engine().destroy(object());
}

void registerBeginSignalTemplate() {
  eng::TemplateCatalogue::add(kBeginSignalTemplate,
                              [](eng::SceneObject& o) { o.add<ActivateBeginScript>(); });
}

}  // namespace game
