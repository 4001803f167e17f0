#pragma once
#include "engine/core/handle.h"
#include "engine/core/template.h"
#include "game/skills/skill.h"

namespace game {

class PlayerScript;

/// Skill 4: the egg takes no damage for `time` seconds, shown by a shield that removes itself when
/// the immunity ends.
class Immune : public Skill {
 public:
  /// The shield, placed at the egg (not attached to it; its template may follow the egg itself).
  const eng::Template* spawn = nullptr;
  /// Seconds of immunity.
  float time = 4;
  /// Depth of the shield relative to the egg.
  float offsetDepth = -2;
  /// The shield made by the last use, if it still exists.
  eng::ObjRef i;

  void start() override;
  void skillUsed() override;
  /// Destroys the shield if it exists.
  void kill_I();

 private:
  eng::CompRef<PlayerScript> p;
};

}  // namespace game
