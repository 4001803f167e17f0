/*
 * Builds a course piece by piece: drawPiece reads the start, tilt and zone kept here, and advance
 * moves the start to the piece's end. resetZoneTables has to run before the first piece, since the
 * floor draw indexes sums by zone. Tilt, floor, yolk, scenery and zone draws share the course
 * generator, so their order and number shape everything that follows.
 */
#include "game/world/slope_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "game/world/joint_fill.h"

namespace game {

void SlopeBuilder::resetZoneTables() {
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

// The range of the change, not of the tilt itself: past -50 gives [-5, 45], past 0 gives [-45, 5],
// so the sum stays within the limits.
std::pair<float, float> SlopeBuilder::tiltRange(float past) {
  return {std::max(-maxJump, minAngle - past), std::min(maxJump, maxAngle - past)};
}

// Weights {1, 2, 1} with r = 2.5: 2.5 exceeds 1, leaving 1.5, which is within 2, so index 1.
int SlopeBuilder::floorForDraw(const std::vector<float>& floorProb, float r) {
  for (size_t k = 0; k < floorProb.size(); ++k) {
    if (r <= floorProb[k]) return static_cast<int>(k);
    r -= floorProb[k];
  }
  return 0;
}

int SlopeBuilder::pickRandomFloor(const Zone& z, float sum) {
  return floorForDraw(z.floorProb, eng::Random::course().range(0, sum));
}

bool SlopeBuilder::drawPiece(Piece& p) {
  p.S = on;
  p.sDepth = onDepth;
  const auto [lo, hi] = tiltRange(pastAngle);
  pastAngle += eng::Random::course().range(lo, hi);
  p.A = pastAngle;

  if (zones.empty()) return false;  // nothing authored: no slope
  p.zone = zone;
  const Zone& z = zones[static_cast<size_t>(zone)];
  p.floor = pickRandomFloor(z, sums[static_cast<size_t>(zone)]);
  const auto i = static_cast<size_t>(p.floor);
  p.F = i < z.floors.size() ? z.floors[i] : nullptr;
  p.L = i < z.lengths.size() ? z.lengths[i] : 0;

  const float a = p.A * 3.1415927f / 180.0f;
  p.E = {p.S.x + p.L * std::cos(a), p.S.y + p.L * std::sin(a)};
  return true;
}

bool SlopeBuilder::drawYolk(const Piece& p) const {
  return eng::Random::course().range(0, 1) < zones[static_cast<size_t>(p.zone)].yolkProb;
}

void SlopeBuilder::placeScenery(const Piece& p) {
  // The fifth floor of the seventh zone is left bare.
  if (p.floor == 4 && p.zone == 6) return;
  const Zone& z = zones[static_cast<size_t>(p.zone)];
  for (size_t j = 0; j < z.scenery.size(); ++j) {
    if (!(eng::Random::course().range(0, 1) < z.sceneryProb[j])) continue;
    const float s = z.scenerySize[j];
    if (!(s < p.L)) continue;
    const float d = eng::Random::course().range(s * 0.5f, p.L - s * 0.5f);
    // loc weighs S, so d counts back from E: with L = 10, d = 2 gives 0.2, a spot 2 units before
    // the end.
    loc = d / p.L;
    const eng::Vec2 at = p.S * loc + p.E * (1 - loc);
    // Tested after the draws, so an empty entry uses up as many random numbers as a filled one.
    if (!z.scenery[j]) continue;
    eng::SceneObject& item = engine().spawn(*z.scenery[j], at, p.A);
    item.setDepth(p.sDepth * loc + pieceDepth * (1 - loc) + sceneryDepth);
  }
}

void SlopeBuilder::advance(const Piece& p) {
  on = p.E;
  onDepth = pieceDepth;
  zoneC -= p.L;
  if (zoneC < 0) genNewZone();
}

void SlopeBuilder::genNewZone() {
  // Starts afresh: what the last piece overshot the old zone by isn't carried over.
  zoneC = zoneLen + eng::Random::course().range(-10, 10);
  float r = eng::Random::course().range(0, zoneSums);
  int next = 0;
  for (size_t k = 0; k < zones.size(); ++k) {
    if (r <= zones[k].zoneProb) {
      next = static_cast<int>(k);
      break;
    }
    r -= zones[k].zoneProb;
  }
  zone = next;
}

void SlopeBuilder::joinToLast(eng::SceneObject& piece, float tilt) {
  if (eng::SceneObject* last = lastPiece_.get())
    if (auto* joint = last->get<JointFill>()) joint->setBend(tilt - lastTilt_);
  lastPiece_ = piece.ref();
  lastTilt_ = tilt;
}

eng::Vec2 SlopeBuilder::yolkSpot(eng::Vec2 a, eng::Vec2 b, float dist) {
  const eng::Vec2 M = (a + b) / 2;
  const eng::Vec2 D = b - a;
  // The left-hand normal, which points up for a piece running towards +x.
  const eng::Vec2 N = eng::Vec2{-D.y, D.x}.normalized();
  return M + N * dist;
}

}  // namespace game
