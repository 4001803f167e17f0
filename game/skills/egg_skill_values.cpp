/*
 * Turns the skill tables of an egg's catalogue entry into plain floats, stopping with a
 * ContentError at the first problem. readEggSkillValues works out which skills the egg has, holds
 * each table's presence against that set, and passes the table to readTable, which checks names
 * and ranges and writes through pointers into the result. validateEggSkills takes the same path
 * for a list of eggs and throws the values away, so both report identical errors.
 */
#include "game/skills/egg_skill_values.h"

#include <initializer_list>
#include <utility>

#include "game/profile/content_error.h"

namespace game {

namespace {

// Indexed by skill number, so the order must match SkillNumber. The strings are also the keys
// looked up in the catalogue.
constexpr const char* kTables[kSkillCount] = {"boost",  "parachute", "regen",  "slowCloud",
                                              "immune", "jetPack",   "gravity"};

struct Field {
  const char* name;
  float* out;
  float min, max;
};

// toml++ numbers lines from 1, so 0 means the node has no source position and the caller's line is
// reported instead.
int lineOf(const toml::node& n, int fallback) {
  const int l = static_cast<int>(n.source().begin.line);
  return l > 0 ? l : fallback;
}

// Unknown keys are rejected before any field is read, so a misspelt "powr" is reported as unknown
// rather than "power" as missing. The list is both the allowed and the required set.
void readTable(const toml::table& t, const char* table, int tableLine, const std::string& file,
               std::initializer_list<Field> fields) {
  for (auto&& [key, node] : t) {
    bool known = false;
    for (const Field& f : fields) known = known || key.str() == f.name;
    if (!known)
      throw ContentError(file, lineOf(node, tableLine), std::string(table) + "." + std::string(key.str()),
                         "unknown field");
  }
  for (const Field& f : fields) {
    const std::string name = std::string(table) + "." + f.name;
    const toml::node* n = t.get(f.name);
    if (!n) throw ContentError(file, tableLine, name, "missing");
    double v;
    // TOML keeps integers and floats apart; accepting both lets an author write 400 or 400.0.
    if (n->is_integer())
      v = static_cast<double>(**n->as_integer());
    else if (n->is_floating_point())
      v = **n->as_floating_point();
    else
      throw ContentError(file, lineOf(*n, tableLine), name, "expected a number");
    // The negated form also rejects NaN, which TOML can express and which fails both comparisons.
    // A coolDown of 600 passes, 600.5 throws.
    if (!(v >= f.min && v <= f.max))
      throw ContentError(file, lineOf(*n, tableLine), name,
                         "must lie between " + std::to_string(f.min) + " and " + std::to_string(f.max));
    *f.out = static_cast<float>(v);
  }
}

}  // namespace

const char* skillTableName(int k) { return k >= 0 && k < kSkillCount ? kTables[k] : "?"; }

EggSkillValues readEggSkillValues(const EggDef& def, const std::string& file) {
  EggSkillValues v;
  // The gold egg's own skills list is not consulted. For other eggs, numbers outside 0 to 6 are
  // dropped and a repeated number just sets the same flag again.
  if (def.index == kGoldEggIndex)
    v.has.fill(true);
  else
    for (int k : def.skills)
      if (k >= 0 && k < kSkillCount) v.has[static_cast<size_t>(k)] = true;

  constexpr float kMaxCool = 600, kBig = 100000;
  for (int k = 0; k < kSkillCount; ++k) {
    const toml::node* n = def.raw.get(kTables[k]);
    const bool wanted = v.has[static_cast<size_t>(k)];
    if (!n) {
      // An absent table has no line of its own, so the egg's line is given.
      if (wanted) throw ContentError(file, def.line, kTables[k], "missing: the egg has this skill");
      continue;
    }
    const int line = lineOf(*n, def.line);
    if (!n->is_table()) throw ContentError(file, line, kTables[k], "expected a table");
    if (!wanted)
      throw ContentError(file, line, kTables[k], "the egg does not have this skill (add it to skills)");
    const toml::table& t = *n->as_table();
    const char* name = kTables[k];
    // A new skill needs a case here: without one its table would be accepted unread and its values
    // would stay 0.
    switch (k) {
      case kBoost:
        readTable(t, name, line, file,
                  {{"coolDown", &v.boost.coolDown, 0.1f, kMaxCool},
                   {"power", &v.boost.power, 0, kBig},
                   {"spawnOffset", &v.boost.spawnOffset, -10, 10}});
        break;
      case kParachute:
        readTable(t, name, line, file,
                  {{"coolDown", &v.parachute.coolDown, 0.1f, kMaxCool},
                   {"gravityReduce", &v.parachute.gravityReduce, 0, 10}});
        break;
      case kRegen:
        readTable(t, name, line, file,
                  {{"coolDown", &v.regen.coolDown, 0.1f, kMaxCool}, {"amount", &v.regen.amount, 0, kBig}});
        break;
      case kSlowCloud:
        readTable(t, name, line, file,
                  {{"coolDown", &v.slowCloud.coolDown, 0.1f, kMaxCool},
                   {"spd_down", &v.slowCloud.spd_down, 0, 1000}});
        break;
      case kImmune:
        readTable(t, name, line, file,
                  {{"coolDown", &v.immune.coolDown, 0.1f, kMaxCool}, {"time", &v.immune.time, 0, kMaxCool}});
        break;
      case kJetPack:
        readTable(t, name, line, file,
                  {{"coolDown", &v.jetPack.coolDown, 0.1f, kMaxCool},
                   {"jetTime", &v.jetPack.jetTime, 0, kMaxCool},
                   {"jetPower", &v.jetPack.jetPower, 0, kBig}});
        break;
      case kGravity:
        readTable(t, name, line, file,
                  {{"coolDown", &v.gravity.coolDown, 0.1f, kMaxCool},
                   {"newGrav", &v.gravity.newGrav, -10, 10},
                   {"newPow", &v.gravity.newPow, 0, kBig},
                   {"newDam", &v.gravity.newDam, 0, 1000},
                   {"time", &v.gravity.time, 0, kMaxCool}});
        break;
    }
  }
  return v;
}

void validateEggSkills(const std::vector<EggDef>& eggs, const std::string& file) {
  for (const EggDef& d : eggs) (void)readEggSkillValues(d, file);
}

}  // namespace game
