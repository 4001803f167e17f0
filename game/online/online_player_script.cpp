#include "game/online/online_player_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_transform.h"
#include "engine/render/sprite_renderer.h"
#include "game/online/race_messages.h"
#include "game/profile/constants.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"

namespace game {

using namespace race_messages;

OnlinePlayerScript::OnlinePlayerScript() : NetBehaviour(kPlayerScript) {
  handle(CmdSetSprite, [this](int egg, int ind) { sendRpc(RpcSetSprite, egg, ind); });
  handle(RpcSetSprite, [this](int egg, int ind) {
    if (!isOwner()) setSprite(egg, ind);
  });
}

void OnlinePlayerScript::startAuthority() {
  EggControllerScript::PlayerOnline = object().ref();
  eng::logLine("HI IM LOCAL");
  updateAllSprites();
}

void OnlinePlayerScript::update() {
  if (!isOwner()) return;
  if (eng::SceneObject* egg = p.get()) {
    object().setPosition(egg->position());
    object().setRotation(egg->rotation());
  } else {
    p = EggControllerScript::Player;
  }
  // Real time: a paused peer still shows the others who it is.
  if (engine().time.realtime >= nextAnnounce_) {
    nextAnnounce_ = engine().time.realtime + 1;
    updateAllSprites();
  }
}

void OnlinePlayerScript::updateAllSprites() {
  int crack = 0;
  if (eng::SceneObject* egg = p.get())
    if (auto* ps = egg->get<PlayerScript>()) crack = ps->crackStage();
  // The host sends the client RPC itself; a client asks the server to.
  if (isServer())
    sendRpc(RpcSetSprite, Constants::currentEgg, crack);
  else
    sendCommand(CmdSetSprite, Constants::currentEgg, crack);
}

void OnlinePlayerScript::setSprite(int egg, int crack) {
  if (egg < 0 || egg >= static_cast<int>(Constants::Eggs.size()) || crack < 0) return;  // from the wire
  if (egg == shownEgg && crack == shownCrack) return;
  shownEgg = egg;
  shownCrack = crack;
  auto* r = object().get<eng::SpriteRenderer>();
  if (r && eggSprite) r->sprite = eggSprite(egg, crack);
}

void registerOnlineTemplates() {
  eng::TemplateCatalogue::add(kOnlinePlayerTemplate, [](eng::SceneObject& o) {
    o.setTag("OnlinePlayer");
    o.setDepth(1);  // behind the local egg
    o.add<eng::SpriteRenderer>().color = {1, 1, 1, 0.8f};
    o.add<eng::net::NetTransform>();
    o.add<OnlinePlayerScript>();
  });
}

}  // namespace game
