/*
 * Turns the authored egg list into a vector in which position equals egg index. loadEggCatalogue
 * reads the file and hands the text to parseEggCatalogue, which checks each table's keys, reads
 * its fields through ContentReader, then sorts and applies the rules that span the whole list. A
 * broken rule throws ContentError, so callers never receive a partial list.
 */
#include "game/profile/egg_catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string_view>

#include "game/profile/content_error.h"
#include "game/profile/content_reader.h"

namespace game {

namespace {

constexpr int kMinEggs = 26;
// Must stay below kMinEggs, because the size check is what makes indexing with it valid.
constexpr int kGoldEgg = 22;
// Sets both the lowest cost accepted (-5) and the missions that need an egg (0 to 4), so the two
// move together.
constexpr int kMissions = 5;
constexpr int kSkillKinds = 7;

// Everything an [[egg]] table may hold: its fields, and one table per skill it has (read with the
// skills). Anything else is a typo that would otherwise be ignored quietly.
constexpr std::string_view kEggFields[] = {
    "index",        "name", "cost",     "skillDescription", "template",     "life",   "mass",
    "gravityScale", "pow",  "sidePush", "damageBound",      "dmgTextInRed", "skills", "drag"};
constexpr std::string_view kSkillTables[] = {"boost",  "parachute", "regen",  "slowCloud",
                                             "immune", "jetPack",   "gravity"};

// The value's kind picks the list, so a skill name given a plain number is rejected, and so is a
// field name given a table.
bool known(std::string_view key, bool isTable) {
  if (isTable)
    return std::find(std::begin(kSkillTables), std::end(kSkillTables), key) != std::end(kSkillTables);
  return std::find(std::begin(kEggFields), std::end(kEggFields), key) != std::end(kEggFields);
}

}  // namespace

std::string contentPath(const std::string& file) {
  // An empty environment variable counts as unset and falls back to the directory fixed at build
  // time.
  const char* dir = std::getenv("TD_CONTENT_DIR");
  return std::string(dir && *dir ? dir : TD_CONTENT_DIR) + "/" + file;
}

std::vector<EggDef> parseEggCatalogue(std::string_view text, const std::string& name) {
  toml::table doc;
  try {
    doc = toml::parse(text, name);
  } catch (const toml::parse_error& e) {
    throw ContentError(name, static_cast<int>(e.source().begin.line), "(syntax)",
                       std::string(e.description()));
  }
  const toml::node* eggsNode = doc.get("egg");
  // Past this test every element is a table, which the as_table() dereference in the loop relies
  // on.
  if (!eggsNode || !eggsNode->is_array_of_tables())
    throw ContentError(name, 1, "egg", "expected a list of [[egg]] tables");

  std::vector<EggDef> eggs;
  std::set<int> seen;
  for (auto& n : *eggsNode->as_array()) {
    const toml::table& t = *n.as_table();
    ContentReader r{name, t, lineOf(n)};
    // Runs before any field is read, so a misspelt required key is reported as unknown rather than
    // as missing.
    for (auto&& [key, value] : t)
      if (!known(key.str(), value.is_table()))
        throw ContentError(name, lineOf(value) > 0 ? lineOf(value) : r.line, std::string(key.str()),
                           value.is_table()
                               ? "unknown table (skill tables: boost, parachute, regen, slowCloud, "
                                 "immune, jetPack, gravity)"
                               : "unknown field");
    EggDef e;
    e.line = r.line;
    e.index = r.integer("index", true, 0, 0, 100000);
    // Caught here because after sorting, indices 0, 1, 1, 2 would be reported as egg 2 missing.
    if (!seen.insert(e.index).second) r.fail("index", "egg " + std::to_string(e.index) + " is defined twice");
    e.name = r.str("name", true, "");
    e.cost = r.integer("cost", true, 0, -kMissions, 1000000000);
    e.skillDescription = r.str("skillDescription", true, "");
    e.templateName = r.str("template", true, "");
    // Passing the member's current value as the default keeps the defaults in EggDef alone.
    e.life = r.number("life", false, e.life, 1, 10000);
    e.mass = r.number("mass", false, e.mass, 0.01f, 1000);
    e.gravityScale = r.number("gravityScale", false, e.gravityScale, 0, 100);
    e.pow = r.number("pow", false, e.pow, 0, 100000);
    e.sidePush = r.number("sidePush", false, e.sidePush, 0, 100000);
    e.damageBound = r.number("damageBound", false, e.damageBound, 0, 1000);
    e.drag = r.number("drag", false, e.drag, 0, 100);
    e.dmgTextInRed = r.boolean("dmgTextInRed", e.dmgTextInRed);
    e.skills = r.intList("skills", 0, kSkillKinds - 1);
    // Copied because doc is destroyed on return.
    e.raw = t;
    eggs.push_back(std::move(e));
  }
  std::sort(eggs.begin(), eggs.end(), [](const EggDef& a, const EggDef& b) { return a.index < b.index; });
  // With indices 0, 1, 3 the loop stops at i = 2 and reports egg 2 as missing, at the line of egg
  // 3.
  for (size_t i = 0; i < eggs.size(); ++i)
    if (eggs[i].index != static_cast<int>(i))
      throw ContentError(name, eggs[i].line, "index",
                         "egg " + std::to_string(i) + " is missing (indices must run 0, 1, 2, ...)");
  // Has to precede the checks below, which index eggs 0 and 22 directly.
  if (static_cast<int>(eggs.size()) < kMinEggs)
    throw ContentError(
        name, 1, "egg",
        "needs at least " + std::to_string(kMinEggs) + " eggs, found " + std::to_string(eggs.size()));
  if (eggs[0].cost != 0) throw ContentError(name, eggs[0].line, "cost", "the starting egg 0 must cost 0");
  if (eggs[kGoldEgg].cost < 0)
    throw ContentError(name, eggs[kGoldEgg].line, "cost", "the gold egg cannot be a mission egg");
  std::set<int> missions;
  // Cost -1 gives mission 0 and cost -5 gives mission 4. Being a set, it lets several eggs share a
  // mission.
  for (auto& e : eggs)
    if (e.cost < 0) missions.insert(~e.cost);
  for (int m = 0; m < kMissions; ++m)
    if (!missions.count(m))
      throw ContentError(
          name, 1, "cost",
          "no egg is earned by mission " + std::to_string(m) + " (cost " + std::to_string(~m) + ")");
  return eggs;
}

std::vector<EggDef> loadEggCatalogue(const std::string& path) {
  return parseEggCatalogue(readContentFile(path), path);
}

}  // namespace game
