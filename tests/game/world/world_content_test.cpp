// Reading the world content: the shipped file, and the errors a bad file gets.
#include "game/world/world_content.h"

#include <gtest/gtest.h>

#include <string>

#include "game/profile/content_error.h"

namespace {

// Builds one zone table as TOML text. The fields sit in a fixed order, one per line, because the
// error cases below check line numbers. Each floor entry gets its own line after `floors = [`.
std::string zone(int i, int floors = 1) {
  std::string s = "[[zone]]\nzoneProb = 1\nyolkProb = 0.3\nbackground = [0.5, 0.5, 0.5, 1]\nfloors = [\n";
  for (int k = 0; k < floors; ++k) s += "  { length = 8 },\n";
  s += "]\n";
  (void)i;
  return s;
}

std::string valid(int zones = 7, int zone6Floors = 5) {
  std::string s =
      "[generator]\nQSize = 30\nzoneLen = 100\nfloorDist = 1\n"
      "[background]\nchangeDist = 10\n"
      "[cloud]\nstartSpd = 4\nacceleration = 0.1\ntimeStart = 4\n";
  for (int i = 0; i < zones; ++i) s += zone(i, i == 6 ? zone6Floors : 1);
  return s;
}

// Changes just the first occurrence, so an edit to a zone field lands in zone 0. `from` must occur
// in the text: otherwise find gives npos and replace throws std::out_of_range.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  s.replace(s.find(from), from.size(), to);
  return s;
}

TEST(WorldContent, TheShippedFileLoads) {
  const game::WorldContent& w = game::loadWorldContent();
  ASSERT_GE(w.zones.size(), 7u);
  EXPECT_GE(w.zones[6].floors.size(), 5u);
  for (const game::Zone& z : w.zones)
    for (const eng::Template* t : z.floors) EXPECT_NE(t, nullptr);
  // A second call hands back the same object, not a fresh parse.
  EXPECT_EQ(&game::loadWorldContent(), &w);
}

TEST(WorldContent, ErrorsNameTheLineAndTheField) {
  EXPECT_NO_THROW(game::parseWorldContent(valid(), "zones.toml"));
  struct Case {
    std::string text;
    std::string where;
  };
  // Each text differs from the valid one in one respect. Variant 2 and the DamageFloor tag have to
  // come together: either one alone is an error on 'tag'.
  const Case cases[] = {
      {replaced(valid(), "QSize = 30", "QSize = 3"), "zones.toml:2: field 'QSize'"},
      {replaced(valid(), "zoneLen = 100\n", ""), "field 'zoneLen': missing"},
      {replaced(valid(), "yolkProb = 0.3", "yolkProb = 1.5"), "zones.toml:13: field 'yolkProb'"},
      {replaced(valid(), "[0.5, 0.5, 0.5, 1]", "[0.5, 2, 0.5]"), "zones.toml:14: field 'background'"},
      {replaced(valid(), "{ length = 8 }", "{ length = -1 }"), "zones.toml:16: field 'length'"},
      {replaced(valid(), "{ length = 8 }", "{ length = 8, tag = \"DamageFloor\" }"),
       "zones.toml:16: field 'tag'"},
      {replaced(valid(), "{ length = 8 }", "{ length = 8, variant = 2 }"), "zones.toml:16: field 'tag'"},
      {valid(7, 4), "field 'floors': zone 6 needs at least 5 floors"},
      {valid(6), "field 'zone': needs at least 7 zones"},
      {replaced(valid(), "[cloud]", "[cloud\n"), "zones.toml:7: field '(syntax)'"},
  };
  for (const Case& c : cases) {
    try {
      // Another exception type is not caught here and fails the test through gtest.
      game::parseWorldContent(c.text, "zones.toml");
      ADD_FAILURE() << "accepted; expected " << c.where;
    } catch (const game::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
  // A damaging look tagged as such is fine.
  EXPECT_NO_THROW(game::parseWorldContent(
      replaced(valid(), "{ length = 8 }", "{ length = 8, variant = 2, tag = \"DamageFloor\" }"),
      "zones.toml"));
}

}  // namespace
