/*
 * Picks a puff's picture, tint, size and drift once at start, all from the cosmetic generator
 * rather than the course one, then moves it by that fixed drift each frame until the egg has left
 * it behind.
 */
#include "game/world/mist_script.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"
#include "game/run/egg_controller_script.h"

namespace game {

void MistScript::start() {
  player = EggControllerScript::Player;
  if (auto* spr = object().getInChildren<eng::SpriteRenderer>()) {
    if (!mists.empty())
      spr->sprite =
          mists[static_cast<size_t>(eng::Random::cosmetic().rangeInt(0, static_cast<int>(mists.size())))];
    eng::Color c = cloudCol;
    c.a += eng::Random::cosmetic().range(-0.15f, 0.15f);
    spr->color = c;
  }
  const float s = eng::Random::cosmetic().range(0.8f, 1.75f);
  const eng::Vec2 sc = object().localScale();
  object().setLocalScale({sc.x * s, sc.y * s});
  // A uniform point inside the unit circle.
  eng::Vec2 p;
  // Points of the square are redrawn until one lies in the circle: (0.9, 0.9) has squared length
  // 1.62 and is rejected, (0.6, 0.5) has 0.61 and passes.
  do {
    p = {eng::Random::cosmetic().range(-1, 1), eng::Random::cosmetic().range(-1, 1)};
  } while (p.lengthSquared() > 1);
  move = p * maxSpd;
}

void MistScript::update() {
  object().translate(move * engine().time.deltaTime);
  eng::SceneObject* egg = player.get();
  if (egg && object().position().x < egg->position().x - behind && !object().destroyPending())
    engine().destroy(object());
}

}  // namespace game
