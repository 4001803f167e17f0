/*
 * Gives a spike its random look on Randomize() and turns it each update by rotSpd scaled to the
 * frame's time.
 */
#include "game/world/spiky_script.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"

namespace game {

void SpikyScript::Randomize() {
  rotSpd = eng::Random::cosmetic().range(-4, 4);
  const float s = eng::Random::cosmetic().range(0.7f, 1.3f);
  object().setLocalScale({s, s});
  const float z = object().worldDepth();
  // Subtracting the current world depth z makes the result absolute: at z 2 the offset is -7 to
  // -5, giving -5 to -3.
  object().setDepth(object().depth() + eng::Random::cosmetic().range(-5 - z, -3 - z));
}

void SpikyScript::update() {
  object().setLocalRotation(object().localRotation() + rotSpd * engine().time.referenceFrames());
}

}  // namespace game
