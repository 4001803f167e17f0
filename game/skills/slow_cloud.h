#pragma once
#include "game/skills/skill.h"

namespace game {

/// Skill 3: drops the chasing cloud's speed. Its acceleration is unchanged, so the speed grows back
/// at the usual rate; a drop below zero makes the cloud drift back for a while.
class SlowCloud : public Skill {
 public:
  /// How much the cloud's speed drops, units per second.
  float spd_down = 3;

  void skillUsed() override;
};

}  // namespace game
