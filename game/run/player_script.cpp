#include "game/run/player_script.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/profile/constants.h"
#include "game/run/controller_script.h"
#include "game/run/damage_text.h"
#include "game/run/egg_controller_script.h"
#include "game/run/mission_log.h"
#include "game/screens/sound_manager.h"

namespace game {

namespace {
constexpr eng::Color kRed{1, 0, 0, 1};
constexpr eng::Color kBlack{0, 0, 0, 1};
constexpr eng::Color kGreen{0, 1, 0, 1};

eng::Vec2 insideUnitCircle() {
  for (;;) {
    eng::Vec2 p{eng::Random::cosmetic().range(-1, 1), eng::Random::cosmetic().range(-1, 1)};
    if (p.lengthSquared() <= 1) return p;
  }
}

int currentLevel() {
  const auto i = static_cast<size_t>(Constants::currentEgg);
  return i < Constants::egg_levels.size() ? Constants::egg_levels[i] : 0;
}
}  // namespace

float PlayerScript::landingImpact(eng::Vec2 normal, eng::Vec2 relativeVelocity, eng::Vec2 velocity) {
  const float r = relativeVelocity.length();
  if (r <= 0) return velocity.lengthSquared() / 100.0f;
  return (normal.dot(relativeVelocity / r) + 0.1f) * r + velocity.lengthSquared() / 100.0f;
}

void PlayerScript::start() {
  cloudPref = Constants::cloudPref;
  push = {sidePush, 0};
  life = life + 5.0f * static_cast<float>(currentLevel());
  lifeOn = life;
  cause_ = DeathCause::Unknown;
  steered_ = false;
  lastCloudHit_ = -1e9;
  width = static_cast<float>(eng::Input::screenWidth());
  useTouch = !eng::Input::isDesktop();
  rig = object().get<eng::RigidBody>();
  mySprite = object().get<eng::SpriteRenderer>();
}

void PlayerScript::update() {
  const auto& time = engine().time;
  const float speed = rig ? rig->speed() : 0.0f;

  untilNextCloud -= speed * time.deltaTime;
  if (untilNextCloud < 0) spawnCloud();

  if (speed > maxSpd) maxSpd = speed;

  // Which way the player steers is read here, once a frame; the push itself goes in once a physics
  // step (fixedUpdate).
  touchSteer_ = 0;
  if (useTouch) {
    // The first finger that is steering: one that came down on a button (a skill, pause) works
    // that button, not the egg, for as long as it stays down.
    eng::UISystem* ui = engine().findSystem<eng::UISystem>();
    for (int i = 0, n = eng::Input::touchCount(); i < n; ++i) {
      if (ui && ui->touchOnControl(i)) continue;
      touchSteer_ = eng::Input::touch(i).position.x < width * 0.5f ? -1 : 1;
      break;
    }
    if (touchSteer_ != 0) steered_ = true;
  } else if (eng::Input::keyHeld(eng::Key::Left) || eng::Input::keyHeld(eng::Key::Right)) {
    steered_ = true;
  }
}

void PlayerScript::fixedUpdate() {
  // Landings are felt in physics steps, so the bounce immunity counts them down too.
  if (immuneTime < 0)
    immune = false;
  else
    immuneTime -= engine().time.fixedDeltaTime;

  // Steering is tuned per 60 Hz frame and goes in once per physics step as that step's share: the
  // torque and push per second are the same at any frame rate, and a key pressed in one step (by
  // the autoplay, say) pushes from the next step on, however long the frames are. Keys are state,
  // so they are read here; a touch needs the UI's answer and is read in update().
  const float frames = engine().time.fixedDeltaTime * eng::Time::kReferenceRate;
  hpow = pow * frames;
  hpush = push * frames;
  if (useTouch) {
    if (touchSteer_ < 0) steerLeft();
    if (touchSteer_ > 0) steerRight();
  } else {
    if (eng::Input::keyHeld(eng::Key::Left)) steerLeft();
    if (eng::Input::keyHeld(eng::Key::Right)) steerRight();
  }
}

void PlayerScript::steerLeft() {
  steered_ = true;
  if (!rig) return;
  if (rig->angularVelocity() + hpow <= maxRotSpd) rig->addTorque(hpow);
  rig->addForce(-hpush);
}

void PlayerScript::steerRight() {
  steered_ = true;
  if (!rig) return;
  if (rig->angularVelocity() - hpow >= -maxRotSpd) rig->addTorque(-hpow);
  rig->addForce(hpush);
}

void PlayerScript::spawnCloud() {
  const eng::Vec2 vel = rig ? rig->velocity() : eng::Vec2{};
  eng::Vec2 p = object().position() + vel.normalized() * 23.0f;
  p += insideUnitCircle() * eng::Random::cosmetic().range(-5, 5);
  if (cloudPref) {
    auto& puff = engine().spawn(*cloudPref, p);
    puff.setDepth(CloudOffsetDepth);
  }
  untilNextCloud = eng::Random::cosmetic().range(15, 55);
}

void PlayerScript::collisionEnter(const eng::Collision& c) {
  if (!c.other || immune) return;
  const std::string& tag = c.other->tag();
  if (tag != "Floor" && tag != "DamageFloor") return;
  // The egg's speed as it arrived: by the time this hook runs the solver has stopped it.
  dmg = landingImpact(c.normal, c.relativeVelocity, c.velocity);
  if (dmg <= damageBound) return;
  dmg -= damageBound;
  if (takeDamage(dmg, DeathCause::Landing)) return;  // a landing that breaks the egg plays no thud
  if (EggControllerScript::soundManager) EggControllerScript::soundManager->EggThud(dmg);
  // The bounces of the same landing in the next tenth of a second do no further damage.
  immune = true;
  immuneTime = 0.1f;
}

void PlayerScript::collisionStay(const eng::Collision& c) {
  if (EggControllerScript::skillCont) EggControllerScript::skillCont->playerHitFloor();
  if (c.other && c.other->tag() == "DamageFloor") takeDamage(0.5f, DeathCause::HotGround);
}

void PlayerScript::triggerEnter(eng::Collider& other) {
  auto& o = other.object();
  if (o.tag() != "YolkPickup" || o.destroyPending()) return;
  ControllerScript::addExtra(5);
  spawnDmg("+5", yel);
  engine().destroy(o);
}

bool PlayerScript::takeDamage(float d, DeathCause cause) {
  const double now = engine().time.time;
  if (cause == DeathCause::Cloud) lastCloudHit_ = now;  // it shoves an immune egg all the same
  if (immune && d > 0) return false;
  if (d > maxDam) maxDam = d;
  if (d > 20) MissionLog::doneMission(1);

  float newLife = lifeOn - d;
  float shown = d;
  if (newLife > life) {
    newLife = life;
    shown = lifeOn - life;
  }
  lifeOn = newLife;

  if (shown > 0)
    spawnDmg(fmt::format("{:.1f}", shown), dmgTextInRed ? kRed : kBlack);
  else
    spawnDmg(fmt::format("{:.1f}", -shown + 0.0f), kGreen);

  if (lifeOn < 0) {
    // The cloud flings the egg it catches far ahead: the landing that follows is its doing.
    cause_ = cause == DeathCause::Landing && now - lastCloudHit_ < kThrownFor ? DeathCause::Thrown : cause;
    Die();
    return true;
  }
  updateSprite();
  return false;
}

void PlayerScript::updateSprite() {
  const int n = static_cast<int>(eggs.size());
  const int stage = life > 0 ? static_cast<int>((1.0f - lifeOn / life) * static_cast<float>(n)) : 0;
  if (stage > prevSprite && spawnOnCrack && crackRelease) {
    const int pieces = eng::Random::cosmetic().rangeInt(1, 4);
    for (int i = 0; i < pieces; ++i) {
      auto& piece = engine().spawn(*crackRelease, object().position());
      if (auto* rb = piece.get<eng::RigidBody>()) {
        const float fx = eng::Random::cosmetic().range(-200, -50);
        const float fy = eng::Random::cosmetic().range(50, 200);
        rb->addForce({fx, fy});
        rb->addTorque(eng::Random::cosmetic().range(-300, 300));
      }
    }
  }
  prevSprite = stage;
  ind = stage;
  // At exactly 0 life the stage is one past the last sprite while the egg still lives: the most
  // cracked sprite shows.
  const int shownStage = std::clamp(stage, 0, std::max(n - 1, 0));
  if (mySprite && n > 0) mySprite->sprite = eggs[static_cast<size_t>(shownStage)];
  Constants::currentCrackLv = shownStage;
}

void PlayerScript::spawnDmg(const std::string& a, eng::Color x) {
  if (!dmgObj) return;
  auto& o = engine().spawn(*dmgObj, object().position() + dmgOffset);
  o.setDepth(object().worldDepth() + dmgOffsetDepth);
  dmgO = o.ref();
  if (auto* t = o.get<DamageText>()) {
    t->dam = a;
    t->c = x;
  }
}

void PlayerScript::Die() {
  if (auto* c = engine().find("Controller"))
    if (auto* ctl = c->get<ControllerScript>()) ctl->onDie();
}

}  // namespace game
