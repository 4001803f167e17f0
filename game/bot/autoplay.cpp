#include "game/bot/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/skills/regen.h"
#include "game/skills/skill.h"
#include "game/skills/skill_controller.h"
#include "game/world/cloud_script.h"

namespace game {

namespace {
bool isGround(const eng::SceneObject* o) { return o && (o->tag() == "Floor" || o->tag() == "DamageFloor"); }
}  // namespace

void Autoplay::start() {
  rig = object().get<eng::RigidBody>();
  player = object().get<PlayerScript>();
  regen = object().get<Regen>();
  if (eng::SceneObject* c = engine().find("Cloud")) cloud = c->ref();
  physics = &engine().system<eng::PhysicsWorld>();
  if (auto* p = player.get()) prevLife_ = p->lifeOn;
  startTime_ = engine().time.time;
}

void Autoplay::hold(bool left, bool right) {
  if (left != left_) left ? eng::Input::pressKey(eng::Key::Left) : eng::Input::releaseKey(eng::Key::Left);
  if (right != right_)
    right ? eng::Input::pressKey(eng::Key::Right) : eng::Input::releaseKey(eng::Key::Right);
  left_ = left;
  right_ = right;
}

bool Autoplay::hitByCloud() const {
  // The cloud hurts before the step that shoves the egg out, so the egg may already be a little
  // ahead of the front by now.
  return cloud.get() && object().position().x < CloudScript::cloud_x + 1.0f;
}

void Autoplay::touched(const eng::Collision& c) {
  if (!isGround(c.other)) return;
  lastGround_ = stepClock_;
  if (c.pointCount > 0) groundNormal_ = c.normal;
}

void Autoplay::collisionEnter(const eng::Collision& c) { touched(c); }
void Autoplay::collisionStay(const eng::Collision& c) { touched(c); }

void Autoplay::update() {
  auto* p = player.get();
  auto* rb = rig.get();
  if (!p || !rb || !p->enabled()) {
    hold(false, false);
    report();
    return;
  }

  // Where the life went since the last frame: inside the cloud it was the cloud, else a knock.
  const float lost = prevLife_ - p->lifeOn;
  if (lost > 0) {
    const bool inCloud = hitByCloud();
    (inCloud ? lostToCloud_ : lostToKnocks_) += lost;
    if (inCloud) lastCloudHit_ = engine().time.time;
  }

  prevLife_ = p->lifeOn;
}

void Autoplay::fixedUpdate() {
  // Decisions are taken once per physics step, from the state that step starts with: the egg
  // moves only in steps, so deciding per frame would make a bot on a fast screen react sooner
  // (and press sooner) than one on a slow screen.
  stepClock_ += engine().time.fixedDeltaTime;
  auto* p = player.get();
  auto* rb = rig.get();
  if (!p || !rb || !p->enabled()) return;
  const eng::Vec2 v = rb->velocity();
  steer(v, rb->angularVelocity());
  if (useSkills) useSkills_(v);
}

void Autoplay::steer(eng::Vec2 v, float spin) {
  // spin < 0: rolling forward (clockwise)
  bool left = false, right = false;
  if (-spin > spinLimit || (v.y < -diveSpeed && v.x > slowSpeed))
    left = true;
  else if (v.x < slowSpeed)
    right = true;
  hold(left, right);
}

float Autoplay::predictedLanding(eng::Vec2 v, float gravityScale) const {
  const PlayerScript* p = player.get();
  if (!p || !physics) return 0;
  // Start below the shell so the ray does not find the egg itself.
  const eng::Vec2 from = object().position() + eng::Vec2{0, -0.8f};
  const auto hit = physics->raycast(from, {0, -1}, 80);
  if (!hit || !hit->collider || !isGround(&hit->collider->object())) return 0;
  const float g = 9.81f * std::max(gravityScale, 0.0f);
  const float fall = std::sqrt(v.y * v.y + 2 * g * hit->distance);
  const eng::Vec2 arrive{v.x, -fall};
  const eng::Vec2 r = arrive * -1.0f;  // the ground's velocity relative to the egg
  const float impact = PlayerScript::landingImpact(hit->normal, r, arrive);
  return impact - p->damageBound;
}

bool Autoplay::aimedDownSlope() const {
  // Along the ground, a little up from it: a push into the slope or back up it is wasted.
  const eng::Vec2 n = groundNormal_;
  const eng::Vec2 aim = (eng::Vec2{n.y, -n.x} + n * 0.35f).normalized();
  const eng::Vec2 up = eng::rotate({0, 1}, object().rotation());
  return up.dot(aim) > boostAim;
}

bool Autoplay::wants(int skill, eng::Vec2 v, float landing) const {
  const PlayerScript* p = player.get();
  const double now = stepClock_;
  const bool grounded = now - lastGround_ < 0.1;
  const bool airborne = now - lastGround_ > 0.25;
  const float gap = cloud.get() ? object().position().x - CloudScript::cloud_x : 1e9f;
  switch (skill) {
    case kBoost: {
      // Speed is what breaks shells: push on only when slow and the cloud is gaining.
      if (!grounded || v.x > boostBelow || gap > boostCloud) return false;
      return aimedDownSlope();
    }
    case kParachute:
      return airborne && v.y < -1 && landing > hardLanding;
    case kRegen:
      return p && (p->lifeOn <= p->life - (regen ? regen->amount : 0) || p->lifeOn < p->life * 0.35f);
    case kSlowCloud:
      return gap < cloudNear && CloudScript::cloud_spd > 0;
    case kImmune:
      return gap < 2 || (airborne && landing > hardLanding);
    case kJetPack:
      // A brake for a fall: fired on the ground or on the way up it only carries the egg higher.
      return airborne && v.y < -4 && landing > hardLanding;
    case kGravity:
      return airborne && landing > hardLanding;
    default:
      return false;
  }
}

void Autoplay::useSkills_(eng::Vec2 v) {
  sinceSkill_ += engine().time.fixedDeltaTime;
  SkillController* bar = SkillController::current();
  if (!bar || sinceSkill_ < skillGap) return;
  const auto* rb = rig.get();
  float landing = -1;  // worked out once, and only when some skill asks for it
  for (size_t j = 0; j < bar->waitTimes.size() && j < bar->indToSkill.size(); ++j) {
    if (bar->waitTimes[j] > 0) continue;
    const int k = bar->indToSkill[j];
    if (landing < 0 && k != kBoost && k != kRegen && k != kSlowCloud)
      landing = std::max(predictedLanding(v, rb ? rb->gravityScale : 1.0f), 0.0f);
    if (!wants(k, v, std::max(landing, 0.0f))) continue;
    bar->skillClick(static_cast<int>(j));
    ++presses_;
    sinceSkill_ = 0;
    break;
  }
}

void Autoplay::report() {
  if (reported_ || !player.get()) return;
  reported_ = true;
  const PlayerScript* p = player.get();
  const float lost = prevLife_ - p->lifeOn;
  if (lost > 0) {
    const bool inCloud = hitByCloud();
    (inCloud ? lostToCloud_ : lostToKnocks_) += lost;
    if (inCloud) lastCloudHit_ = engine().time.time;
  }
  // The cloud flings the egg it catches far ahead; the landing that follows is the cloud's doing.
  const double now = engine().time.time;
  const char* cause = now - lastCloudHit_ < 0.05 ? "the cloud"
                      : now - lastCloudHit_ < 4  ? "the cloud's shove"
                                                 : "a knock";
  eng::logDebugf(
      "autoplay: broke by {} after {:.1f} s; life lost to the cloud {:.0f}, to knocks {:.0f}; {} skill "
      "presses",
      cause, now - startTime_, lostToCloud_, lostToKnocks_, presses_);
}

void Autoplay::destroyed() { hold(false, false); }

}  // namespace game
