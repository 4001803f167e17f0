#pragma once
#include "engine/core/handle.h"
#include "engine/core/template.h"
#include "game/skills/skill.h"

namespace eng {
class RigidBody;
}

namespace game {

/// Skill 0: a push along the egg's up direction, with an optional burst picture.
class Boost : public Skill {
 public:
  /// The push, in newtons, applied once along the egg's up direction.
  float power = 400;
  /// Placed at the egg when the skill fires (may be null).
  const eng::Template* spawn = nullptr;
  /// How far along the egg's up direction the burst is placed, world units.
  float spawnOffset = -0.5f;

  void start() override;
  void skillUsed() override;

 private:
  eng::CompRef<eng::RigidBody> rig;
};

}  // namespace game
