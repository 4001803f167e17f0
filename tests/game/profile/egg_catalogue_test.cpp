// The egg catalogue refuses malformed content with the file, the line and the field.
#include "game/profile/egg_catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/profile/content_error.h"

namespace {

// 26 well-formed eggs, one per 7 lines: egg i's table starts on line 7 * i + 1.
std::string catalogue(const std::function<std::string(int, std::string)>& edit = {}) {
  std::string out;
  for (int i = 0; i < 26; ++i) {
    // Egg 0 is free, eggs 1 to 5 get the negative cost -i and the rest cost 10 * i, so egg 3 has
    // -3 and egg 9 has 90. The cases below search for these exact strings and must change along
    // with this rule.
    const int cost = i == 0 ? 0 : (i >= 1 && i <= 5 ? -i : 10 * i);
    // Counted from the table's header, index is 1 line down, name 2, cost 3 and life 6. Another
    // field order or an extra line here shifts the line numbers that the cases expect.
    std::string egg = "[[egg]]\nindex = " + std::to_string(i) + "\nname = \"Egg" + std::to_string(i) +
                      "\"\ncost = " + std::to_string(cost) +
                      "\nskillDescription = \"None\"\ntemplate = \"egg." + std::to_string(i) +
                      "\"\nlife = 40\n";
    // An edit may return an empty string, which leaves that egg out altogether.
    out += edit ? edit(i, egg) : egg;
  }
  return out;
}

// Replaces the first match. Without a match the text comes back unchanged, so a stale pattern
// leaves the catalogue well formed and its case fails on an empty message.
std::string replaceIn(std::string s, const std::string& from, const std::string& to) {
  const auto at = s.find(from);
  return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

}  // namespace

TEST(EggCatalogue, TheShippedCatalogueLoads) {
  const auto eggs = game::loadEggCatalogue(game::contentPath("eggs.toml"));
  // Stops the test on a short catalogue, before eggs[22] would read past the end.
  ASSERT_GE(eggs.size(), 26u);
  EXPECT_EQ(eggs[0].cost, 0);
  EXPECT_GE(eggs[22].cost, 0);
  EXPECT_LT(eggs[4].cost, 0);
  EXPECT_GE(eggs[7].cost, 0);
}

TEST(EggCatalogue, MalformedContentNamesFileLineAndField) {
  struct Case {
    const char* what;
    std::string text;
    std::string expect;  // the start of the message
  };
  const Case cases[] = {
      {"a well-formed file", catalogue(), ""},
      {"name of the wrong kind", catalogue([](int i, std::string e) {
         return i == 3 ? replaceIn(e, "name = \"Egg3\"", "name = 3") : e;
       }),
       "eggs.toml:24: field 'name'"},
      {"missing cost",
       catalogue([](int i, std::string e) { return i == 9 ? replaceIn(e, "cost = 90\n", "") : e; }),
       "eggs.toml:64: field 'cost'"},
      {"life out of range",
       catalogue([](int i, std::string e) { return i == 12 ? replaceIn(e, "life = 40", "life = -5") : e; }),
       "eggs.toml:91: field 'life'"},
      {"index twice",
       catalogue([](int i, std::string e) { return i == 8 ? replaceIn(e, "index = 8", "index = 7") : e; }),
       "eggs.toml:58: field 'index'"},
      {"a starting egg with a price",
       catalogue([](int i, std::string e) { return i == 0 ? replaceIn(e, "cost = 0", "cost = 5") : e; }),
       "eggs.toml:1: field 'cost'"},
      {"no egg for mission 2",
       catalogue([](int i, std::string e) { return i == 3 ? replaceIn(e, "cost = -3", "cost = 30") : e; }),
       "eggs.toml:1: field 'cost'"},
      {"too few eggs", catalogue([](int i, std::string e) { return i == 25 ? std::string() : e; }),
       "eggs.toml:1: field 'egg'"},
      {"broken syntax",
       catalogue([](int i, std::string e) { return i == 2 ? replaceIn(e, "life = 40", "life = = 40") : e; }),
       "eggs.toml:21: field '(syntax)'"},
      {"a misspelt field",
       catalogue([](int i, std::string e) { return i == 4 ? replaceIn(e, "life = 40", "lief = 3") : e; }),
       "eggs.toml:35: field 'lief'"},
      {"a misspelt skill table",
       catalogue([](int i, std::string e) { return i == 4 ? e + "[egg.bost]\ncoolDown = 3\n" : e; }),
       "eggs.toml:36: field 'bost'"},
  };
  for (const auto& c : cases) {
    // Stays empty when parsing succeeds, which is how the well-formed case passes and a malformed
    // one that slips through fails.
    std::string message;
    try {
      game::parseEggCatalogue(c.text, "eggs.toml");
    } catch (const game::ContentError& e) {
      message = e.what();
    }
    if (c.expect.empty()) {
      EXPECT_TRUE(message.empty()) << c.what << ": " << message;
    } else {
      // Compares just the start, so the wording after the field's name is free to change.
      EXPECT_EQ(message.substr(0, c.expect.size()), c.expect) << c.what << ": " << message;
    }
  }
}
