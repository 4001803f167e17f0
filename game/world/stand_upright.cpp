/*
 * Levels an item once, at creation, and lowers it by half its foot width times the tangent of the
 * ground's tilt.
 */
#include "game/world/stand_upright.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace game {

float StandUpright::sinkFor(float footHalfWidth, float tilt) {
  const float t = std::remainder(tilt, 360.0f);  // -55 and 305 are the same ground
  const float a = std::min(std::fabs(t), maxTilt) * 3.1415927f / 180.0f;
  return std::max(footHalfWidth, 0.0f) * std::tan(a);
}

void StandUpright::created() {
  eng::SceneObject& o = object();
  // Read before setRotation(0) wipes it; a half width of 1 on 45 degrees sinks the item by 1.
  const float tilt = o.rotation();
  o.setRotation(0);
  o.translate({0, -sinkFor(footHalfWidth, tilt)});
}

}  // namespace game
