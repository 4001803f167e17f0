#include "game/world/cloud_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigid_body.h"
#include "game/profile/constants.h"
#include "game/run/controller_script.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"

namespace game {

void CloudScript::updatePlayer() {
  if (EggControllerScript::Player) {
    PlayerT = EggControllerScript::Player;
  } else {
    eng::SceneObject* cam = eng::engine().find("Main Camera");
    PlayerT = cam ? cam->ref() : eng::ObjRef{};
  }
}

void CloudScript::start() {
  if (Constants::is_zen_mode) {
    eng::logDebug("Cloud destroying itself as we're in zen mode!");
    engine().destroy(object());
    setEnabled(false);
    return;
  }
  acceleration = acceleration_public;
  cloud_x = cloud_start;
  cloud_spd = startSpd;
  k_y = 10;
  spikes = spikesPublic;
  updatePlayer();
  buildColumn();
  // When the egg breaks the cloud stops 1.5 s later and then drifts back.
  ControllerScript::onEggBroken = [] { acceleration = cloud_spd / -1.5f; };
}

void CloudScript::destroyed() { ControllerScript::onEggBroken = nullptr; }

void CloudScript::resetCloud() {
  acceleration = acceleration_public;
  cloud_x = cloud_start;
  cloud_spd = startSpd;
  for (eng::SceneObject* s : engine().findAllWithTag("Spiky")) engine().destroy(*s);
  buildColumn();
}

void CloudScript::buildColumn() {
  if (!emptyPref) return;
  eng::Vec2 p{cloud_x, k_y};
  do {
    p.x = cloud_x + eng::Random::cosmetic().range(-0.4f, 0.4f);
    engine().spawn(*emptyPref, p, 0).setDepth(columnDepth);
    p.y -= y_density;
    p.y -= eng::Random::cosmetic().range(-y_density / 3, y_density / 3);
  } while (!(p.y < -k_y));
}

void CloudScript::fixedUpdate() {
  const float dt = engine().time.fixedDeltaTime;
  old_spd = cloud_spd;
  cloud_spd += acceleration * dt;
  cloud_x += dt * (old_spd + cloud_spd) / 2;

  eng::SceneObject* target = PlayerT.get();
  if (!target || !(target->position().x < cloud_x)) return;
  PlayerScript* egg = target->get<PlayerScript>();
  if (!egg || !egg->enabled()) return;
  // Damage, healing and the shove are tuned per 60 Hz frame and go in as that step's share of them.
  // The front moves and catches in physics steps, like the egg: checked once a frame, an egg on a
  // slow screen would stay caught (and hurt) for longer before the shove reached it.
  const float frames = dt * eng::Time::kReferenceRate;
  if (Constants::currentEgg == healingEgg) {
    const int level =
        healingEgg < static_cast<int>(Constants::egg_levels.size()) ? Constants::egg_levels[healingEgg] : 0;
    egg->takeDamage(-(static_cast<float>(level) * 0.5f + 1) * frames);
  } else {
    egg->takeDamage(damagePerFrame * frames, DeathCause::Cloud);
  }
  // takeDamage may have ended the run and stripped the body; look it up afterwards.
  if (eng::RigidBody* rb = target->get<eng::RigidBody>(); rb && rb->enabled())
    rb->addForce(eng::Vec2{cloud_spd * 50 + 100, 100} * frames);
}

}  // namespace game
