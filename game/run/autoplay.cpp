#include "game/run/autoplay.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "game/run/egg_controller_script.h"
#include "game/run/player_script.h"
#include "game/skills/skill_controller.h"

namespace game {

void Autoplay::start() {
  rig = object().get<eng::RigidBody>();
  player = object().get<PlayerScript>();
}

void Autoplay::hold(bool left, bool right) {
  if (left != left_) left ? eng::Input::pressKey(eng::Key::Left) : eng::Input::releaseKey(eng::Key::Left);
  if (right != right_) right ? eng::Input::pressKey(eng::Key::Right) : eng::Input::releaseKey(eng::Key::Right);
  left_ = left;
  right_ = right;
}

void Autoplay::update() {
  auto* p = player.get();
  auto* rb = rig.get();
  if (!p || !rb || !p->enabled()) {
    hold(false, false);
    return;
  }
  const eng::Vec2 v = rb->velocity();
  const float spin = rb->angularVelocity();  // negative: rolling forward (clockwise)
  bool left = false, right = false;
  if (-spin > spinLimit || (v.y < -diveSpeed && v.x > slowSpeed))
    left = true;
  else if (v.x < slowSpeed)
    right = true;
  hold(left, right);

  sinceSkill_ += engine().time.deltaTime;
  SkillController* bar = EggControllerScript::skillCont;
  if (!useSkills || !bar || sinceSkill_ < skillGap) return;
  for (size_t j = 0; j < bar->waitTimes.size(); ++j) {
    if (bar->waitTimes[j] > 0) continue;
    bar->skillClick(static_cast<int>(j));
    sinceSkill_ = 0;
    break;
  }
}

void Autoplay::destroyed() { hold(false, false); }

}  // namespace game
