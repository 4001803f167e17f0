/*
 * Grows the course on the host and spawns its pieces through the session. Begin must run first: it
 * learns from a networked player object whether this device is the host and keeps that object's
 * session. From then on playerReached calls GenNew whenever the furthest racer comes near the end
 * at `on`.
 */
#include "game/online/spawn_script_online.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_object.h"
#include "engine/net/session_manager.h"
#include "game/run/egg_controller_script.h"

namespace game {

void SpawnScriptOnline::Begin() {
  minY = 100;
  started = true;
  eng::SceneObject* player = engine().findWithTag("OnlinePlayer");
  eng::net::NetObject* net = player ? player->get<eng::net::NetObject>() : nullptr;
  // `started` is already true here, but without a session GenNew and playerReached still do
  // nothing.
  if (!net || !net->isServer()) {
    eng::logf("IM A CLIENT : Spawner deleting iteself");
    engine().destroy(object());
    return;
  }
  eng::logf("spawner staying : im the server");
  session_ = net->manager();
  on = {-10, 0};
  onDepth = pieceDepth;
  resetZoneTables();
}

void SpawnScriptOnline::GenNew() {
  eng::net::SessionManager* mgr = session_.get();
  if (!started || !mgr || !mgr->isServer()) return;  // only the host builds
  Piece p;
  if (!drawPiece(p)) return;
  minY = p.E.y;
  EggControllerScript::mostRecentSpawned = p.E.y;
  // drawYolk stands first, so it runs for each drawn piece, even where the position then rules a
  // yolk out.
  if (drawYolk(p) && p.E.x > 0) spawnYolk(p.S, p.E);
  if (p.F) mgr->spawn(*p.F, p.S, p.A);
  placeScenery(p);
  advance(p);
}

bool SpawnScriptOnline::playerReached(float x) {
  // With the end at x = 100, a racer at 60 is exactly 40 away and adds nothing; one at 61 does.
  if (!started || !session_ || on.x - x >= lookAhead) return false;
  GenNew();
  return true;
}

void SpawnScriptOnline::genNewZone() {
  if (!started) return;
  SlopeBuilder::genNewZone();
  // `zone` must be read after the base call, which draws the new one.
  if (addBackgroundChange) addBackgroundChange(on.x, zones[static_cast<size_t>(zone)].background);
}

void SpawnScriptOnline::spawnYolk(eng::Vec2 a, eng::Vec2 b) {
  eng::net::SessionManager* mgr = session_.get();
  if (yolk_spawner && mgr) mgr->spawn(*yolk_spawner, yolkSpot(a, b, floorDist), 0);
}

}  // namespace game
