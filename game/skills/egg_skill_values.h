#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/profile/egg_catalogue.h"
#include "game/skills/skill.h"

namespace game {

/// The authored values of an egg's skills, read from its sub-tables in the egg catalogue:
///
///   [egg.boost]      coolDown, power, spawnOffset
///   [egg.parachute]  coolDown, gravityReduce
///   [egg.regen]      coolDown, amount
///   [egg.slowCloud]  coolDown, spd_down
///   [egg.immune]     coolDown, time
///   [egg.jetPack]    coolDown, jetTime, jetPower
///   [egg.gravity]    coolDown, newGrav, newPow, newDam, time
///
/// Every skill in the egg's `skills` list (all seven for the gold egg) needs its table with every
/// field; a table for a skill the egg lacks, an unknown field or a value out of range is an error.
struct EggSkillValues {
  struct BoostV {
    float coolDown = 0, power = 0, spawnOffset = 0;
  };
  struct ParachuteV {
    float coolDown = 0, gravityReduce = 0;
  };
  struct RegenV {
    float coolDown = 0, amount = 0;
  };
  struct SlowCloudV {
    float coolDown = 0, spd_down = 0;
  };
  struct ImmuneV {
    float coolDown = 0, time = 0;
  };
  struct JetPackV {
    float coolDown = 0, jetTime = 0, jetPower = 0;
  };
  struct GravityV {
    float coolDown = 0, newGrav = 0, newPow = 0, newDam = 0, time = 0;
  };

  /// Which skills the egg carries (by skill number).
  std::array<bool, kSkillCount> has{};
  BoostV boost;
  ParachuteV parachute;
  RegenV regen;
  SlowCloudV slowCloud;
  ImmuneV immune;
  JetPackV jetPack;
  GravityV gravity;
};

/// The egg that lets the player choose its skills; it carries every skill.
inline constexpr int kGoldEggIndex = 22;

/// The table name of skill number `k` in the catalogue ("boost", "parachute", ...).
const char* skillTableName(int k);

/// Reads and validates the skill tables of one egg. Throws ContentError naming `file`, the line
/// and the field (as "boost.power") on the first problem.
EggSkillValues readEggSkillValues(const EggDef& def, const std::string& file);

/// Validates the skill tables of every egg; the same errors as readEggSkillValues.
void validateEggSkills(const std::vector<EggDef>& eggs, const std::string& file);

}  // namespace game
