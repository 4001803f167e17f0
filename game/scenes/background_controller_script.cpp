/*
 * Throws a random egg from this object's position every few seconds. start launches an endless
 * routine that calls throwEgg and then waits 1.2 to 3.8 seconds. throwEgg gets a kind from
 * pickEgg, spawns its template, disables the scripts that would drive it and gives it a push and a
 * spin. prevEgg remembers the last kind so that it is not thrown twice in a row.
 */
#include "game/scenes/background_controller_script.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/trail_renderer.h"
#include "game/bot/autoplay.h"
#include "game/profile/constants.h"
#include "game/run/die_script.h"
#include "game/run/player_script.h"
#include "game/skills/skill_effect.h"

namespace game {

namespace {
bool neverThrown(int i) { return i == 3 || i == 4 || i == 11; }
}  // namespace

// Draws again until a kind passes every test. Returns -1 when none can: with eggNo 1 and prev 0
// nothing is left.
int BackgroundControllerScript::pickEgg(int prev, int eggNo) {
  // Without a kind that may be thrown, the draw below would never end.
  bool any = false;
  for (int j = 0; j < eggNo && !any; ++j) any = !neverThrown(j) && j != prev;
  if (!any) return -1;
  for (;;) {
    const int i = eng::Random::cosmetic().rangeInt(0, eggNo);
    if (neverThrown(i) || i == prev) continue;
    // Kind 10 passes only about one time in ten; a refused draw starts over, so the other kinds
    // take up its share.
    if (i == 10 && eng::Random::cosmetic().range(0, 1) < 0.9f) continue;
    return i;
  }
}

eng::SceneObject* BackgroundControllerScript::throwEgg() {
  const int i = pickEgg(prevEgg, Constants::eggNo);
  // Leaving here keeps prevEgg as it was, since nothing was thrown.
  if (i < 0 || static_cast<size_t>(i) >= Constants::Eggs.size() ||
      !Constants::Eggs[static_cast<size_t>(i)].templ)
    return nullptr;
  prevEgg = i;
  auto& copy = engine().spawn(*Constants::Eggs[static_cast<size_t>(i)].templ, object().position());
  // Nothing steers a thrown egg: it is a plain body.
  for (auto& c : copy.components())
    if (dynamic_cast<PlayerScript*>(c.get()) || dynamic_cast<Autoplay*>(c.get()) ||
        dynamic_cast<SkillEffect*>(c.get()))
      c->setEnabled(false);
  copy.setTag("Untagged");
  if (auto* rb = copy.get<eng::RigidBody>()) {
    // Scaling by mass gives light and heavy eggs the same range of acceleration.
    rb->addForce({eng::Random::cosmetic().range(350, 450) * rb->mass, 0});
    rb->addTorque(eng::Random::cosmetic().range(0, 200));
  }
  copy.add<DieScript>().waitTime = 7;
  if (i == 12 && copy.childCount() > 1)
    if (auto* trail = copy.child(1).get<eng::TrailRenderer>()) trail->time = 3;
  return &copy;
}

void BackgroundControllerScript::start() { startRoutine(throwing()); }

eng::Routine BackgroundControllerScript::throwing() {
  for (;;) {
    throwEgg();
    co_await eng::wait(eng::Random::cosmetic().range(1.2f, 3.8f));
  }
}

}  // namespace game
