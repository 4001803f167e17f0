/*
 * Runs two separate countdowns, one for birds and one for mist, and spawns from the matching
 * template when one expires in a zone that allows it. Both stand still while the zone source, the
 * egg or the main camera is missing. Timing and placement draw on the cosmetic random stream.
 */
#include "game/world/ambient_spawner.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "game/run/egg_controller_script.h"
#include "game/world/bird_script.h"
#include "game/world/draw_layers.h"
#include "game/world/spawn_script.h"

namespace game {

namespace {
// A zone number outside the list counts as false, so a short or empty list means nothing appears
// there.
bool flag(const std::vector<bool>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) && v[static_cast<size_t>(i)];
}
}  // namespace

void AmbientSpawner::update() {
  SpawnScript* gen = spawner.get();
  eng::SceneObject* egg = EggControllerScript::Player.get();
  eng::Camera* cam = eng::Camera::main();
  if (!gen || !egg || !cam) return;
  const float dt = engine().time.deltaTime;
  const eng::Rect view = cam->viewRect();
  const float right = view.x + view.w;

  untilBird -= dt;
  if (untilBird < 0) {
    // Re-armed even where the zone has no birds, so entering a bird zone does not release one at
    // once. With birdEvery 6 the gap is 3 to 9 seconds.
    untilBird = eng::Random::cosmetic().range(0.5f, 1.5f) * birdEvery;
    if (bird && flag(birdsIn, gen->zone)) {
      // Keeps birds in the upper part of the view: for a height of 10, between 5.5 and 9.5 above
      // view.y.
      const float y = view.y + view.h * eng::Random::cosmetic().range(0.55f, 0.95f);
      eng::SceneObject& b = engine().spawn(*bird, {right + 1.5f, y}, 0);
      b.setDepth(-2);
      // Some birds fly into the egg's way, some race it to the right.
      if (auto* bs = b.get<BirdScript>())
        bs->vel = {eng::Random::cosmetic().range(-4.0f, 2.5f), eng::Random::cosmetic().range(-0.3f, 0.6f)};
    }
  }
  untilMist -= dt;
  if (untilMist < 0) {
    untilMist = eng::Random::cosmetic().range(0.5f, 1.5f) * mistEvery;
    if (mist && flag(mistIn, gen->zone)) {
      const float y = view.y + view.h * eng::Random::cosmetic().range(0.0f, 1.0f);
      eng::SceneObject& m = engine().spawn(*mist, {right + eng::Random::cosmetic().range(1.0f, 6.0f), y}, 0);
      // Sky: behind the ground and the cloud, nearer or farther among themselves.
      m.setDepth(eng::Random::cosmetic().range(draw_layers::skyNear, draw_layers::skyFar));
    }
  }
}

}  // namespace game
