#pragma once
#include "engine/core/handle.h"
#include "game/skills/skill.h"

namespace eng {
class RigidBody;
}

namespace game {

class PlayerScript;

/// Skill 6: for `time` seconds the egg has another gravity scale, steering power and damage bound;
/// then the values saved at start come back.
class Gravity : public Skill {
 public:
  float newGrav = 0.35f, newPow = 15, newDam = 8;
  /// Seconds the change lasts.
  float time = 4;

  void start() override;
  void skillUsed() override;
  /// Ends the skill at once: the pending restore is dropped and the saved values come back.
  void resetNorm();
  /// Restores the saved values after `wait` seconds of game time, counted in physics steps
  /// (replaces an end still pending).
  void restoreToNormal(float wait);
  void fixedUpdate() override;

  float savedGravity() const { return oldGrav; }
  float savedPow() const { return oldPow; }
  float savedDamageBound() const { return oldDam; }

 private:
  void restore();
  eng::CompRef<eng::RigidBody> p;
  eng::CompRef<PlayerScript> p2;
  float oldGrav = 1, oldPow = 0, oldDam = 0;
  float left_ = 0;  // seconds until the saved values come back; 0: nothing pending
};

}  // namespace game
