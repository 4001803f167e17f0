#pragma once
#include "engine/core/component.h"

namespace game {

/// Skill numbers, shared by an egg's skill list, the stored gold-egg choice and the bar's lists.
enum SkillNumber : int {
  kBoost = 0,
  kParachute = 1,
  kRegen = 2,
  kSlowCloud = 3,
  kImmune = 4,
  kJetPack = 5,
  kGravity = 6
};
/// How many kinds of skill there are (numbers 0 .. kSkillCount - 1).
inline constexpr int kSkillCount = 7;

/// The common face of the seven skill components on an egg: a cooldown and a trigger.
class Skill : public eng::Component {
 public:
  /// Base cooldown in seconds; the skill bar shortens it by the egg's level.
  float coolDown = 5;
  /// Fires the skill now. The skill bar calls it only when the skill is ready and the egg alive.
  virtual void skillUsed() = 0;
};

}  // namespace game
