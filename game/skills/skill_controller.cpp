/*
 * Builds the skill bar from the egg's skill list and runs its cooldowns. start() fills parallel
 * vectors that share the button index, while indToSkill translates that index into the skill
 * number used for pictures, components and the ground-contact flags. skillClick() fires the
 * component and loads the button's wait, fixedUpdate() counts it down, and update() turns it into
 * cover and button state. A held cooldown resumes through playerHitFloor(). The egg must be
 * registered in EggControllerScript before start(), which looks it up once.
 */
#include "game/skills/skill_controller.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "game/profile/constants.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/skills/boost.h"
#include "game/skills/gravity.h"
#include "game/skills/immune.h"
#include "game/skills/jet_pack.h"
#include "game/skills/parachute.h"
#include "game/skills/regen.h"
#include "game/skills/slow_cloud.h"

namespace game {

namespace {
constexpr eng::Key kButtonKeys[] = {eng::Key::Num1, eng::Key::Num2, eng::Key::Num3};
}  // namespace

// The negative exponent on a base below one makes the factor grow with the level: level 0 gives 1,
// level 10 about 1.042 and level 50 about 1.226.
float SkillController::cooldownSpeed(int level) {
  return static_cast<float>(std::pow(0.96, -static_cast<double>(level) / 10.0));
}

Skill* SkillController::skillComponent(int k) const {
  const eng::SceneObject* egg = player.get();
  if (!egg) return nullptr;
  switch (k) {
    case kBoost:
      return egg->get<Boost>();
    case kParachute:
      return egg->get<Parachute>();
    case kRegen:
      return egg->get<Regen>();
    case kSlowCloud:
      return egg->get<SlowCloud>();
    case kImmune:
      return egg->get<Immune>();
    case kJetPack:
      return egg->get<JetPack>();
    case kGravity:
      return egg->get<Gravity>();
    default:
      return nullptr;
  }
}

void SkillController::start() {
  const int egg = Constants::currentEgg;
  // An egg number outside the level table counts as level 0, which leaves the cooldown speed at 1.
  const int level =
      egg >= 0 && egg < static_cast<int>(Constants::egg_levels.size()) ? Constants::egg_levels[egg] : 0;
  cspd = cooldownSpeed(level);
  eng::logDebugf("SPD = {}", cspd);

  player = EggControllerScript::Player;
  playerScript_ = player ? player->get<PlayerScript>() : nullptr;

  waitTimes.clear();
  timerMoving.clear();
  bs.clear();
  buttonCovers.clear();
  fullWait.clear();
  indToSkill.clear();
  // Static, so it outlives the previous scene's bar and has to be cleared by hand.
  someTimersPaused = false;

  const PlayerScript* ps = playerScript_.get();
  const std::vector<int> skills = ps ? ps->skillList : std::vector<int>{};
  for (size_t j = 0; j < skills.size(); ++j) {
    const int k = skills[j];
    timerMoving.push_back(true);
    indToSkill.push_back(k);
    waitTimes.push_back(0);
    eng::Button* button = nullptr;
    eng::UIImage* cover = nullptr;
    if (spawnButton) {
      eng::SceneObject& b = engine().spawn(*spawnButton, {0, 0}, 0, skillButtonParent.get());
      // Pictures are looked up by skill number k, not by the button's place j in the bar.
      if (auto* img = b.get<eng::UIImage>(); img && k >= 0 && k < static_cast<int>(images.size()))
        img->sprite = images[static_cast<size_t>(k)];
      button = b.get<eng::Button>();
      if (button) {
        const int ind = static_cast<int>(j);
        button->onClick = [this, ind] { skillClick(ind); };
        // The button shows its key only on a desktop; the key does nothing on a touch device.
        if (j < std::size(kButtonKeys)) {
          button->hotkey = kButtonKeys[j];
          button->keyLabel = std::to_string(j + 1);
        }
      }
      if (b.childCount() > 0) cover = b.child(0).get<eng::UIImage>();
    }
    // Pushed even when null, so that index j means the same button in all the vectors.
    bs.push_back(button);
    buttonCovers.push_back(cover);
  }
  // Has to follow the loop, because it reads the finished indToSkill.
  setFullWait();
}

void SkillController::setFullWait() {
  fullWait.clear();
  for (int k : indToSkill) {
    // A skill the egg does not carry gets no cooldown of its own; the bar treats it as instant.
    const Skill* s = skillComponent(k);
    fullWait.push_back(s ? s->coolDown : 0.0f);
  }
}

void SkillController::fixedUpdate() {
  // Cooldowns run in physics steps, so a skill is ready again after the same number of steps at
  // any frame rate; the buttons show them once a frame (update).
  const float dt = engine().time.fixedDeltaTime;
  // The wait is in skill seconds, so cspd shortens it in game time: at 1.25 a 10 second cooldown
  // ends after 8. The last step can overshoot below zero, so readiness has to be tested as <= 0.
  for (size_t j = 0; j < waitTimes.size(); ++j)
    if (timerMoving[j] && waitTimes[j] > 0) waitTimes[j] -= dt * cspd;
}

void SkillController::update() {
  for (size_t j = 0; j < waitTimes.size(); ++j) {
    eng::UIImage* cover = buttonCovers[j].get();
    if (timerMoving[j] && waitTimes[j] > 0 && cover)
      cover->fillAmount = fullWait[j] > 0 ? waitTimes[j] / fullWait[j] : 0;
    // A held cooldown shows a full cover until ground contact sets it running.
    if (!timerMoving[j] && cover) cover->fillAmount = 1;
    // Comes last so that a finished, zero-length or reset wait overrides the full cover set above,
    // even for a button still marked as held.
    if (waitTimes[j] <= 0) {
      if (auto* b = bs[j].get()) b->interactable = true;
      if (cover) cover->fillAmount = 0;
    }
  }
}

void SkillController::skillClick(int ind) {
  if (ind < 0 || ind >= static_cast<int>(waitTimes.size())) return;
  const size_t j = static_cast<size_t>(ind);
  const PlayerScript* ps = playerScript_.get();
  if (waitTimes[j] > 0 || !ps || ps->lifeOn <= 0) return;
  if (auto* b = bs[j].get()) b->interactable = false;
  const int k = indToSkill[j];
  // If the egg lacks this skill nothing fires and fullWait is 0, so update() makes the button
  // pressable again on its next run.
  if (Skill* s = skillComponent(k)) s->skillUsed();
  eng::logDebugf("Length of fullWait : {}", fullWait.size());
  waitTimes[j] = fullWait[j];
  eng::logDebug("ok");
  if (k >= 0 && k < static_cast<int>(startOnFloor.size()) && startOnFloor[static_cast<size_t>(k)]) {
    eng::logDebug("timer set to off");
    timerMoving[j] = false;
    someTimersPaused = true;
  }
}

void SkillController::MoveAllTimers() {
  for (size_t j = 0; j < timerMoving.size(); ++j) timerMoving[j] = true;
  someTimersPaused = false;
}

SkillController* SkillController::current() {
  // The cast yields nullptr both when no bar is registered and when the registered one is of
  // another type.
  return dynamic_cast<SkillController*>(EggControllerScript::skillCont);
}

void SkillController::playerHitFloor() {
  if (someTimersPaused) MoveAllTimers();
}

void SkillController::resetTimers() {
  // Leaves timerMoving alone: update() judges readiness by the wait, so held buttons become ready
  // too.
  for (float& w : waitTimes) w = 0;
}

void SkillController::interruptPowerUp() {
  eng::SceneObject* egg = player.get();
  if (!egg) return;
  if (auto* jp = egg->get<JetPack>()) jp->timeOn = 0;
  if (auto* im = egg->get<Immune>()) {
    im->kill_I();
    // The immunity state on PlayerScript is cleared along with the skill's own, but only for an
    // egg that carries Immune.
    if (auto* ps = playerScript_.get()) {
      ps->immuneTime = 0;
      ps->immune = false;
    }
  }
  if (auto* g = egg->get<Gravity>()) g->resetNorm();
}

void SkillController::destroyed() {
  // Clears the shared pointer only if it still names this bar, so a newer bar that has already
  // registered stays reachable.
  if (EggControllerScript::skillCont == this) EggControllerScript::skillCont = nullptr;
}

}  // namespace game
