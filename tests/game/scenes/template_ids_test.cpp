// Every template is registered at start-up and its id comes from its name: two launches that play
// the eggs in different orders agree on every id, as peers of a race must.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "game/profile/constants.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace {

using eng::TemplateCatalogue;

// Plays a moment of a run with each egg of `order` in turn and writes every template's name and id
// to `file`, in a launch of its own.
bool playInOrder(const std::vector<int>& order, const std::string& file) {
  return testsupport::inFreshProcess([&] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    const int registered = TemplateCatalogue::size();
    EXPECT_TRUE(TemplateCatalogue::frozen());
    g.load("MainMenu");
    for (int egg : order) {
      game::Constants::UnlockEgg(egg);
      game::Constants::currentEgg = egg;
      g.load("GrassScene");
      g.step(30);
    }
    EXPECT_EQ(TemplateCatalogue::size(), registered) << "nothing registers while playing";
    std::ofstream out(file);
    for (const eng::Template* t : TemplateCatalogue::list()) out << t->name << ' ' << t->id << '\n';
  });
}

std::map<std::string, int> read(const std::string& file) {
  std::map<std::string, int> m;
  std::ifstream in(file);
  std::string name;
  int id;
  while (in >> name >> id) m[name] = id;
  return m;
}

TEST(TemplateIds, TwoPlayOrdersGiveTheSameIds) {
  testsupport::TempDir dir;
  // A boost egg, a healing egg and a shielded one: each brings its own effect objects.
  ASSERT_TRUE(playInOrder({1, 3, 6}, dir.path() + "/a"));
  ASSERT_TRUE(playInOrder({6, 3, 1}, dir.path() + "/b"));
  const auto a = read(dir.path() + "/a"), b = read(dir.path() + "/b");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

}  // namespace
