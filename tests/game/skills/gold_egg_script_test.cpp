/*
 * Checks the gold egg's stored choice in two stages: first the parser alone, on well-formed and
 * broken texts, then an egg activated with a choice in the preferences.
 */
#include "game/skills/gold_egg_script.h"

#include "game/scenes/game_setup.h"
#include "game/skills/boost.h"
#include "game/skills/egg_skill_values.h"
#include "game/skills/gravity.h"
#include "game/skills/slow_cloud.h"
#include "skill_fixture.h"

TEST(GoldEggScript, ChoiceParsing) {
  struct Case {
    const char* stored;
    std::vector<int> skills;
  };
  // A piece that is not a whole number is dropped, not rounded: "2.5,3," yields only 3, and the
  // empty piece after the last comma adds nothing.
  const Case cases[] = {
      {"6,0,3,2", {6, 0, 3}},  // at most three, in stored order
      {"4", {4}},
      {"", {}},
      {"0,x,2", {0, 2}},  // a bad piece is skipped, the rest stay
      {"abc", {}},
      {"9,-1,1", {1}},  // not a skill number
      {" 5 , 6", {5, 6}},
      {"1,1,2", {1, 2}},  // a skill is taken once
      {"2.5,3,", {3}},
      {",,,4,5,6,0", {4, 5, 6}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::GoldEggScript::parseChoice(c.stored), c.skills) << '"' << c.stored << '"';
}

TEST(GoldEggScript, StoredChoiceSwitchesOnThoseSkillsInOrder) {
  testsupport::HeadlessGame g;
  g.prefs().setString("GoldAb", "6,0,3");
  const game::EggDef& gold = game::gameContent().eggDefs[game::kGoldEggIndex];
  auto& o = g.engine().create("Gold");
  auto& p = o.add<game::PlayerScript>();
  p.skillList = gold.skills;
  game::addEggSkills(o, gold);
  // No frame is stepped afterwards, so the choice has to take effect during activation, replacing
  // the catalogue's list set above.
  g.engine().activate(o);
  EXPECT_EQ(p.skillList, (std::vector<int>{6, 0, 3}));
  EXPECT_TRUE(o.get<game::Gravity>()->enabled());
  EXPECT_TRUE(o.get<game::Boost>()->enabled());
  EXPECT_TRUE(o.get<game::SlowCloud>()->enabled());
  // Counting every skill component catches a fourth one left on, which the three checks above
  // would miss.
  int on = 0;
  for (auto& c : o.components())
    if (auto* s = dynamic_cast<game::Skill*>(c.get())) on += s->enabled();
  EXPECT_EQ(on, 3);
}
