#pragma once
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "game/skills/skill.h"

namespace eng {
class RigidBody;
}

namespace game {

/// Skill 5: a thrust for `jetTime` seconds, with a flame carried by the egg. The thrust has a part
/// along the egg's up direction (a third of the authored power) and a part straight up (half of
/// it), both scaled by the step time.
class JetPack : public Skill {
 public:
  /// The flame, made a child of the egg while the thrust lasts (may be null).
  const eng::Template* toSpawn = nullptr;
  /// Seconds of thrust per use.
  float jetTime = 1.5f;
  /// Authored thrust; start() keeps a third of it for the part along the egg's up direction.
  float jetPower = 60;
  bool jet = false;
  /// Seconds of thrust left; the skill bar sets it to 0 to cut the thrust short.
  float timeOn = 0;
  /// The straight-up part of the thrust.
  eng::Vec2 ad{};
  /// The flame of the current use.
  eng::ObjRef sp;

  void start() override;
  void fixedUpdate() override;
  void skillUsed() override;

 private:
  eng::CompRef<eng::RigidBody> rig;
};

}  // namespace game
