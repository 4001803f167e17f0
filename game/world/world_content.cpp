/*
 * Turns the zone file's TOML text into a WorldContent, checking ranges and cross-field rules on
 * the way so that errors carry a file, line and field. parseWorldContent reads the settings tables
 * first, then each zone through readZone, which reads its floors and scenery, and last the rules
 * that span all zones. loadWorldContent adds the file access, the template registration and a
 * cache that lives as long as the program.
 */
#include "game/world/world_content.h"

#include <toml++/toml.h>

#include <cstdio>
#include <memory>

#include "game/art/art_zone.h"
#include "game/art/floor_art.h"
#include "game/art/scenery_art.h"
#include "game/profile/content_error.h"
#include "game/profile/content_reader.h"
#include "game/profile/egg_catalogue.h"
#include "game/world/world_templates.h"

namespace game {

namespace {

// The seventh zone's fifth floor is special (it never carries scenery), so the table must have it.
constexpr int kMinZones = 7;
// Counted from 0, like the index passed to readZone, so 6 is the seventh zone.
constexpr int kSpecialZone = 6;
constexpr int kSpecialZoneFloors = 5;

const toml::table& section(const toml::table& doc, const std::string& name, const char* key) {
  const toml::node* n = doc.get(key);
  if (!n || !n->is_table()) throw ContentError(name, 1, key, "missing [" + std::string(key) + "] table");
  return *n->as_table();
}

FloorDef readFloor(const ContentReader& r, int look) {
  FloorDef f;
  f.line = r.line;
  f.length = r.number("length", true, 0, 1, 60);
  f.variant = r.integer("variant", false, 0, 0, art::kFloorVariants - 1);
  f.tag = r.str("tag", false, "Floor");
  if (f.tag != "Floor" && f.tag != "DamageFloor") r.fail("tag", "must be \"Floor\" or \"DamageFloor\"");
  // The look has to tell the player the truth: hurting ground glows, safe ground does not.
  const bool damaging = art::floorStyleFor(look, f.variant).damaging;
  // The tag must agree with the look in both directions: a damaging variant tagged "Floor" is
  // refused, and so is a harmless one tagged "DamageFloor". An omitted tag counts as "Floor", so a
  // damaging variant always has to be tagged.
  if (damaging != (f.tag == "DamageFloor"))
    r.fail("tag", damaging
                      ? "variant " + std::to_string(f.variant) + " looks damaging: tag it \"DamageFloor\""
                      : "variant " + std::to_string(f.variant) +
                            " looks safe: a \"DamageFloor\" needs the damaging variant");
  f.prob = r.number("prob", false, 1, 0, 1000);
  return f;
}

SceneryDef readScenery(const ContentReader& r, int look) {
  SceneryDef s;
  s.line = r.line;
  // The upper bound depends on the zone's look, so the same item number may be valid in one zone
  // and refused in another.
  s.item = r.integer("item", true, 0, 0, art::sceneryCount(look) - 1);
  s.prob = r.number("prob", true, 0, 0, 1);
  s.size = r.number("size", true, 0, 0.1f, 60);
  return s;
}

ZoneDef readZone(const ContentReader& r, int index) {
  ZoneDef z;
  z.line = r.line;
  z.name = r.str("name", false, "zone " + std::to_string(index));
  // Without an authored look the zone takes one from its position in the file, so reordering such
  // zones changes how they are painted. It has to be read before the floors and scenery, whose
  // checks use z.look.
  z.look = r.integer("look", false, art::wrapZone(index), 0, art::kZoneCount - 1);
  z.zoneProb = r.number("zoneProb", true, 0, 0, 1000);
  z.yolkProb = r.number("yolkProb", true, 0, 0, 1);
  z.background = r.colour("background");
  z.birds = r.boolean("birds", false);
  z.mist = r.boolean("mist", false);
  r.tables("floors", true, [&](const ContentReader& fr) { z.floors.push_back(readFloor(fr, z.look)); });
  if (z.floors.empty()) r.fail("floors", "a zone needs at least one floor");
  // A weight of 0 is valid for a single floor, so weights 0 and 0 pass readFloor and are caught
  // only here, while 0 and 1 are accepted. A zone with no weight at all would leave nothing to
  // draw.
  bool anyWeight = false;
  for (const FloorDef& f : z.floors) anyWeight = anyWeight || f.prob > 0;
  if (!anyWeight) r.fail("floors", "at least one floor needs a weight above 0");
  if (index == kSpecialZone && static_cast<int>(z.floors.size()) < kSpecialZoneFloors)
    r.fail("floors", "zone " + std::to_string(kSpecialZone) + " needs at least " +
                         std::to_string(kSpecialZoneFloors) + " floors");
  r.tables("scenery", false, [&](const ContentReader& sr) { z.scenery.push_back(readScenery(sr, z.look)); });
  return z;
}

}  // namespace

WorldContent parseWorldContent(std::string_view text, const std::string& name) {
  toml::table doc;
  try {
    doc = toml::parse(text, name);
  } catch (const toml::parse_error& e) {
    // Syntax errors are rethrown as ContentError, so callers handle one exception type for both
    // bad TOML and bad values.
    throw ContentError(name, static_cast<int>(e.source().begin.line), "(syntax)",
                       std::string(e.description()));
  }
  WorldContent w;
  {
    const toml::table& t = section(doc, name, "generator");
    ContentReader r{name, t, lineOf(t)};
    // Pieces reach 50 units ahead of the egg; fewer than this and the ground under it vanishes.
    w.QSize = r.integer("QSize", true, 0, 20, 1000);
    w.zoneLen = r.number("zoneLen", true, 0, 20, 10000);
    w.floorDist = r.number("floorDist", true, 0, 0, 20);
    // Optional fields pass the member's current value as the default, so the fallback is the
    // initialiser in WorldContent and is changed there.
    w.floorThickness = r.number("floorThickness", false, w.floorThickness, 0.5f, 20);
    w.yolkRespawn = r.number("yolkRespawn", false, w.yolkRespawn, 0, 600);
  }
  {
    const toml::table& t = section(doc, name, "background");
    ContentReader r{name, t, lineOf(t)};
    w.changeDist = r.number("changeDist", true, 0, 0.5f, 1000);
  }
  {
    const toml::table& t = section(doc, name, "cloud");
    ContentReader r{name, t, lineOf(t)};
    w.startSpd = r.number("startSpd", true, 0, 0, 100);
    w.acceleration = r.number("acceleration", true, 0, 0.001f, 10);
    w.cloudStart = r.number("cloud_start", false, w.cloudStart, -1000, 0);
    w.timeStart = r.number("timeStart", true, 0, 0.1f, 60);
  }
  // The whole table may be left out, unlike the three above, but if the key is present it must be
  // a table.
  if (const toml::node* n = doc.get("ambient")) {
    if (!n->is_table()) throw ContentError(name, lineOf(*n), "ambient", "expected a table");
    ContentReader r{name, *n->as_table(), lineOf(*n)};
    w.birdEvery = r.number("birdEvery", false, w.birdEvery, 0.5f, 600);
    w.mistEvery = r.number("mistEvery", false, w.mistEvery, 0.1f, 600);
  }
  const toml::node* zones = doc.get("zone");
  // This check also makes the as_array() and as_table() dereferences below valid, since every
  // element is then known to be a table.
  if (!zones || !zones->is_array_of_tables())
    throw ContentError(name, 1, "zone", "expected a list of [[zone]] tables");
  int index = 0;
  float weights = 0;
  for (const toml::node& n : *zones->as_array()) {
    w.zoneDefs.push_back(readZone(ContentReader{name, *n.as_table(), lineOf(n)}, index++));
    weights += w.zoneDefs.back().zoneProb;
  }
  if (static_cast<int>(w.zoneDefs.size()) < kMinZones)
    throw ContentError(
        name, lineOf(*zones), "zone",
        "needs at least " + std::to_string(kMinZones) + " zones, found " + std::to_string(w.zoneDefs.size()));
  // Each zoneProb is at least 0, so the sum is 0 only when every zone has weight 0.
  if (weights <= 0)
    throw ContentError(name, lineOf(*zones), "zoneProb", "at least one zone needs a weight above 0");
  return w;
}

const WorldContent& loadWorldContent() {
  static std::unique_ptr<WorldContent> cached;
  if (cached) return *cached;
  const std::string path = contentPath("zones.toml");
  auto w = std::make_unique<WorldContent>(parseWorldContent(readContentFile(path), path));
  // Registration fills w->zones, so it comes before the result is published. If reading, parsing
  // or registering throws, cached stays empty and the next call starts again. Moving the pointer
  // leaves the object at the same address, so references to it stay valid.
  registerWorldTemplates(*w);
  cached = std::move(w);
  return *cached;
}

}  // namespace game
