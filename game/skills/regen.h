#pragma once
#include "engine/core/handle.h"
#include "engine/core/template.h"
#include "game/skills/skill.h"

namespace game {

class PlayerScript;

/// Skill 2: heals the egg by up to `amount`, never past full life.
class Regen : public Skill {
 public:
  /// The healing effect placed at the egg (may be null).
  const eng::Template* spawn = nullptr;
  /// The most life healed.
  float amount = 15;
  /// Depth of the effect relative to the egg (in front of it).
  float offsetDepth = -1;

  void start() override;
  void skillUsed() override;

 private:
  eng::CompRef<PlayerScript> p;
};

}  // namespace game
