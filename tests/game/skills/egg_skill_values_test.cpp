/*
 * Checks how skill tables become components on an egg, from both sides. The first test builds each
 * egg of the real catalogue and looks its skills up the way the skill bar does; the second feeds
 * small faulty tables to the reader and compares the error text.
 */
#include "game/skills/egg_skill_values.h"

#include "game/profile/content_error.h"
#include "game/scenes/game_setup.h"
#include "game/skills/skill_controller.h"
#include "skill_fixture.h"

TEST(EggSkillValues, EveryEggOfTheCatalogueGetsItsSkills) {
  testsupport::HeadlessGame g;
  const auto& defs = game::gameContent().eggDefs;
  // Also keeps the loop from passing on an empty catalogue.
  ASSERT_GE(defs.size(), 26u);
  for (const game::EggDef& d : defs) {
    auto& o = g.engine().create("Egg");
    o.add<game::PlayerScript>().skillList = d.skills;
    ASSERT_NO_THROW(game::addEggSkills(o, d)) << d.name;
    game::SkillController probe;  // only for its lookup of the egg's components
    probe.player = o.ref();
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6};
    // The gold egg must carry all seven components, since its stored choice can name any of them.
    for (int k : d.index == game::kGoldEggIndex ? all : d.skills) {
      const game::Skill* s = probe.skillComponent(k);
      ASSERT_NE(s, nullptr) << d.name << " skill " << k;
      EXPECT_GT(s->coolDown, 0) << d.name << " skill " << k;
    }
    g.engine().activate(o);
    g.engine().destroy(o);
    g.step();
  }
}

TEST(EggSkillValues, MalformedTablesNameTheLineAndField) {
  struct Case {
    std::vector<int> skills;
    const char* text;
    const char* where;
  };
  const Case cases[] = {
      {{0}, "x = 1\n", "field 'boost': missing"},
      {{0}, "[boost]\ncoolDown = 3\npower = 1\n", "field 'boost.spawnOffset': missing"},
      {{0},
       "[boost]\ncoolDown = 3\npower = \"big\"\nspawnOffset = 0\n",
       ":3: field 'boost.power': expected a number"},
      {{0},
       "[boost]\ncoolDown = -1\npower = 1\nspawnOffset = 0\n",
       ":2: field 'boost.coolDown': must lie between"},
      {{2}, "[regen]\ncoolDown = 3\namount = 5\namonut = 6\n", ":4: field 'regen.amonut': unknown field"},
      {{}, "[immune]\ncoolDown = 3\ntime = 2\n", "field 'immune': the egg does not have this skill"},
      {{6}, "gravity = 3\n", "field 'gravity': expected a table"},
  };
  for (const Case& c : cases) {
    try {
      game::EggDef d;
      d.index = 1;
      d.skills = c.skills;
      // The texts are valid TOML, so parsing succeeds and the error has to come from the reader
      // below.
      d.raw = toml::parse(c.text);
      game::readEggSkillValues(d, "eggs.toml");
      // Reached only when nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const game::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
}
