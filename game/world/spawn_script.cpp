/*
 * Builds the course piece by piece: GenNew draws a piece, spawns its yolk, floor and scenery, then
 * advances the slope for the next call. Spawned floors enter a ring that destroys the oldest once
 * more than QSize are held. start() must run first, since it sizes the ring and takes the slope's
 * starting point from the trigger.
 */
#include "game/world/spawn_script.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_text.h"
#include "game/profile/pref_keys.h"
#include "game/run/egg_controller_script.h"
#include "game/world/background_changer.h"

namespace game {

void SpawnScript::start() {
  // One slot more than QSize, because push() writes the new piece before it drops the oldest: with
  // QSize 40, the 41st piece fills the last free slot, then slot 0 is emptied.
  ring_.assign(static_cast<size_t>(std::max(QSize, 0) + 1), eng::ObjRef{});
  head_ = count_ = 0;
  if (eng::SceneObject* detect = engine().find("SpawnDetect")) {
    on = detect->position();
    onDepth = detect->worldDepth();
  }
  if (hiScoreText)
    hiScoreText->text = "BEST : " + std::to_string(eng::Prefs::current().getInt(keys::BEST_SCORE, 0));
  resetZoneTables();
}

void SpawnScript::push(eng::ObjRef piece) {
  const int cap = static_cast<int>(ring_.size());
  if (cap == 0) return;
  ring_[static_cast<size_t>((head_ + count_) % cap)] = piece;
  ++count_;
  if (count_ > QSize) {
    if (eng::SceneObject* old = ring_[static_cast<size_t>(head_)].get()) engine().destroy(*old);
    ring_[static_cast<size_t>(head_)] = {};
    head_ = (head_ + 1) % cap;
    --count_;
  }
}

eng::Vec2 SpawnScript::GenNew() {
  const eng::Vec2 S = on;
  if (movePlayerAt >= 1 && --movePlayerAt == 0) EggControllerScript::movePlayer(S);

  Piece p;
  if (!drawPiece(p)) return S;
  // drawYolk stands first so that it runs for every drawn piece, yet no yolk is spawned before the
  // egg is placed.
  if (drawYolk(p) && movePlayerAt == 0) spawnYolk(p.S, p.E);
  if (p.F) {
    eng::SceneObject& piece = engine().spawn(*p.F, p.S, p.A);
    piece.setDepth(p.sDepth);
    push(piece.ref());
    joinToLast(piece, p.A);
  }
  placeScenery(p);
  advance(p);
  return S;
}

void SpawnScript::genNewZone() {
  SlopeBuilder::genNewZone();
  if (bChange) bChange->newZone(on.x, zones[static_cast<size_t>(zone)].background);
}

void SpawnScript::spawnYolk(eng::Vec2 a, eng::Vec2 b) {
  if (!yolk) return;
  eng::SceneObject& y = engine().spawn(*yolk, yolkSpot(a, b, floorDist), 0);
  y.setDepth(yolkDepth);
}

}  // namespace game
