#include "game/world/bird_script.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"

namespace game {

void BirdScript::start() {
  spr = object().getInChildren<eng::SpriteRenderer>();
  startRoutine(flap());
}

eng::Routine BirdScript::flap() {
  for (;;) {
    co_await eng::wait(spriteSwapSpd);
    if (sprites.empty()) continue;
    ind = (ind + 1) % static_cast<int>(sprites.size());
    if (spr) spr->sprite = sprites[static_cast<size_t>(ind)];
  }
}

void BirdScript::update() {
  // A random walk tuned per 60 Hz frame: steps scaled by the root of the frame's share of one wander
  // as far per second at any frame rate.
  rand = {eng::Random::cosmetic().range(-0.1f, 0.1f), eng::Random::cosmetic().range(-0.1f, 0.1f)};
  vel += rand * std::sqrt(engine().time.referenceFrames());
  object().translate(vel * engine().time.deltaTime);
}

void BirdScript::becameInvisible() {
  if (!object().destroyPending()) engine().destroy(object());
}

}  // namespace game
