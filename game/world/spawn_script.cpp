#include "game/world/spawn_script.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_text.h"
#include "game/profile/pref_keys.h"
#include "game/run/egg_controller_script.h"
#include "game/world/background_changer.h"

namespace game {

void SpawnScript::start() {
  ring_.assign(static_cast<size_t>(std::max(QSize, 0) + 1), eng::ObjRef{});
  head_ = count_ = 0;
  if (eng::SceneObject* detect = engine().find("SpawnDetect")) {
    on = detect->position();
    onDepth = detect->worldDepth();
  }
  if (hiScoreText)
    hiScoreText->text = "BEST : " + std::to_string(eng::Prefs::current().getInt(keys::BEST_SCORE, 0));
  zoneC = zoneLen;
  sums.clear();
  zoneSums = 0;
  for (const Zone& z : zones) {
    zoneSums += z.zoneProb;
    float s = 0;
    for (float p : z.floorProb) s += p;
    sums.push_back(s);
  }
}

std::pair<float, float> SpawnScript::tiltRange(float past) {
  return {std::max(-maxJump, minAngle - past), std::min(maxJump, maxAngle - past)};
}

int SpawnScript::floorForDraw(const std::vector<float>& floorProb, float r) {
  for (size_t k = 0; k < floorProb.size(); ++k) {
    if (r <= floorProb[k]) return static_cast<int>(k);
    r -= floorProb[k];
  }
  return 0;
}

int SpawnScript::pickRandomFloor(const Zone& z, float sum) {
  return floorForDraw(z.floorProb, eng::Random::range(0, sum));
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
  const float sDepth = onDepth;
  if (movePlayerAt >= 1 && --movePlayerAt == 0) EggControllerScript::movePlayer(S);

  const auto [lo, hi] = tiltRange(pastAngle);
  pastAngle += eng::Random::range(lo, hi);
  const float A = pastAngle;

  if (zones.empty()) return S;  // nothing authored: no slope
  const Zone& z = zones[static_cast<size_t>(zone)];
  const int i = pickRandomFloor(z, sums[static_cast<size_t>(zone)]);
  const eng::Template* F = i < static_cast<int>(z.floors.size()) ? z.floors[static_cast<size_t>(i)] : nullptr;
  const float L = i < static_cast<int>(z.lengths.size()) ? z.lengths[static_cast<size_t>(i)] : 0;

  const float a = A * 3.1415927f / 180.0f;
  const eng::Vec2 E{S.x + L * std::cos(a), S.y + L * std::sin(a)};

  if (eng::Random::range(0, 1) < z.yolkProb && movePlayerAt == 0) spawnYolk(S, E);

  if (F) {
    eng::SceneObject& piece = engine().spawn(*F, S, A);
    piece.setDepth(sDepth);
    push(piece.ref());
  }

  // The fifth floor of the seventh zone is left bare.
  if (!(i == 4 && zone == 6)) {
    for (size_t j = 0; j < z.scenery.size(); ++j) {
      if (!(eng::Random::range(0, 1) < z.sceneryProb[j])) continue;
      const float s = z.scenerySize[j];
      if (!(s < L)) continue;
      const float d = eng::Random::range(s * 0.5f, L - s * 0.5f);
      loc = d / L;
      const eng::Vec2 p = S * loc + E * (1 - loc);
      if (!z.scenery[j]) continue;
      eng::SceneObject& item = engine().spawn(*z.scenery[j], p, A);
      item.setDepth(sDepth * loc + pieceDepth * (1 - loc) + sceneryDepth);
    }
  }

  on = E;
  onDepth = pieceDepth;
  zoneC -= L;
  if (zoneC < 0) genNewZone();
  return S;
}

void SpawnScript::genNewZone() {
  zoneC = zoneLen + eng::Random::range(-10, 10);
  float r = eng::Random::range(0, zoneSums);
  int next = 0;
  for (size_t k = 0; k < zones.size(); ++k) {
    if (r <= zones[k].zoneProb) {
      next = static_cast<int>(k);
      break;
    }
    r -= zones[k].zoneProb;
  }
  zone = next;
  if (bChange) bChange->newZone(on.x, zones[static_cast<size_t>(zone)].background);
}

void SpawnScript::spawnYolk(eng::Vec2 a, eng::Vec2 b) {
  if (!yolk) return;
  const eng::Vec2 M = (a + b) / 2;
  const eng::Vec2 D = b - a;
  const eng::Vec2 N = eng::Vec2{-D.y, D.x}.normalized();
  eng::SceneObject& y = engine().spawn(*yolk, M + N * floorDist, 0);
  y.setDepth(yolkDepth);
}

}  // namespace game
