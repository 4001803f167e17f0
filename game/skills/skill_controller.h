#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"
#include "engine/render/sprite.h"
#include "game/run/egg_controller_script.h"
#include "game/skills/skill.h"

namespace eng {
class Button;
class UIImage;
}  // namespace eng

namespace game {

class PlayerScript;

/// The skill bar of a run: one button per skill of the current egg. Pressing a ready button fires
/// its skill and starts its cooldown; a cover over the button drains as the cooldown runs. The
/// egg's level speeds every cooldown up; skills marked in `startOnFloor` hold their cooldown until
/// the egg next touches ground. Lives on a UI object of the run scene; reached through
/// EggControllerScript::skillCont.
class SkillController : public eng::Component, public SkillBar {
 public:
  // ---- set in the scene ----
  /// One skill button: a Button with a UIImage, whose first child carries the cover (a filled UIImage).
  const eng::Template* spawnButton = nullptr;
  /// The button picture of each skill, by skill number.
  std::vector<eng::Sprite> images;
  /// By skill number: the cooldown waits for ground contact before it runs.
  std::vector<bool> startOnFloor;
  /// The UI container the buttons are placed in (its layout places them).
  eng::ObjRef skillButtonParent;

  // ---- built at start, one entry per button ----
  eng::ObjRef player;
  std::vector<float> waitTimes;   ///< cooldown left in skill seconds; <= 0 is ready
  std::vector<bool> timerMoving;  ///< false while the cooldown waits for ground contact
  std::vector<eng::CompRef<eng::Button>> bs;
  std::vector<eng::CompRef<eng::UIImage>> buttonCovers;
  std::vector<float> fullWait;  ///< each button's full cooldown (its skill's coolDown)
  std::vector<int> indToSkill;  ///< the skill number of each button
  /// Cooldown speed of the current egg: 0.96^(-level/10).
  float cspd = 1;

  /// True while at least one cooldown waits for the egg to touch ground.
  static inline bool someTimersPaused = false;

  /// The skill bar of the run scene (EggControllerScript::skillCont), or nullptr.
  static SkillController* current();

  /// The cooldown speed factor for an egg level.
  static float cooldownSpeed(int level);

  /// The press of button `ind`: ignored while its cooldown runs or once the egg is dead.
  void skillClick(int ind);
  /// Sets every cooldown running again and clears someTimersPaused.
  void MoveAllTimers();
  /// MoveAllTimers() when some cooldowns wait for ground contact.
  void playerHitFloor() override;
  /// Every button ready on the next frame.
  void resetTimers();
  /// Ends the lasting effects of the egg's skills: jet thrust, immunity and changed gravity.
  void interruptPowerUp();
  /// Fills fullWait from the egg's skill components.
  void setFullWait();

  /// The egg's component for skill number `k`, or nullptr.
  Skill* skillComponent(int k) const;

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void destroyed() override;

 private:
  eng::CompRef<PlayerScript> playerScript_;
};

}  // namespace game
