/*
 * Moves a spike holder with the cloud and switches it between hidden and shown. Nearness in
 * update() or coming into view calls activate(), which shows the spike and spawns the next holder;
 * that one starts hidden and can do the same in turn. Speed, spacing, height band and target are
 * shared through CloudScript's statics.
 */
#include "game/world/spike_controller.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/cloud_script.h"
#include "game/world/spiky_script.h"

namespace game {

void SpikeController::update() {
  const float dt = engine().time.deltaTime;
  old_spd = CloudScript::cloud_spd;
  travel.x = dt * CloudScript::cloud_spd;
  object().translate({travel.x, 0});

  eng::SceneObject* target = CloudScript::PlayerT.get();
  if (!target) return;
  const eng::Vec2 chased = target->position();
  playerY = chased.y;
  const float k = CloudScript::k_y;
  const float y = object().position().y;
  // The step of 1.9k is less than the band's full width of 2k, so a holder just outside lands
  // inside instead of overshooting: with k 2 and the egg at 0, y 3 becomes -0.8.
  if (y > playerY + k)
    object().translate({0, -1.9f * k});
  else if (y < playerY - k)
    object().translate({0, 1.9f * k});

  if (!vis && object().position().x > chased.x - nearBehind) activate(0.03f);
}

void SpikeController::becameVisible() {
  if (!vis) activate(0.2f);
}

void SpikeController::becameInvisible() {
  eng::SceneObject* target = CloudScript::PlayerT.get();
  // A holder leaving view ahead of this line keeps its spike; if it were hidden, update() would
  // activate it again and place another holder.
  if (!target || !vis || !(object().position().x < target->position().x - nearBehind)) return;
  vis = false;
  if (eng::SceneObject* c = child.get()) c->setActive(false);
  if (eng::SceneObject* b = behindMe.get()) engine().destroy(*b);
}

void SpikeController::activate(float w) {
  vis = true;
  if (eng::SceneObject* c = child.get()) c->setActive(true);
  if (Sr && !CloudScript::spikes.empty())
    Sr->sprite = CloudScript::spikes[static_cast<size_t>(
        eng::Random::cosmetic().rangeInt(0, static_cast<int>(CloudScript::spikes.size())))];
  if (S) S->Randomize();
  if (!holder) return;
  const eng::Vec2 p = object().position();
  const float depth = object().depth();
  eng::SceneObject& next =
      engine().spawn(*holder,
                     {p.x - (CloudScript::x_density + eng::Random::cosmetic().range(-w, w)),
                      p.y + eng::Random::cosmetic().range(-0.1f, 0.1f)},
                     0);
  next.setDepth(depth);
  behindMe = next.ref();
}

}  // namespace game
