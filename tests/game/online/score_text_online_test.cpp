// The race screen's ranking and the name labels over the networked eggs.
#include "game/online/score_text_online.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/text_label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "game/online/name_text_script.h"

namespace game {
namespace {

// The expected figures in these tests are x divided by 5 with the fraction dropped, so x 640 is
// shown as 128.
RacerView racer(std::string name, float x) {
  RacerView v;
  v.name = std::move(name);
  v.x = x;
  // Reads v.name because the parameter has already been moved from.
  v.isInvisibleHost = v.name == RacerView::kHostName;
  return v;
}

// Runs both halves of the ranking without an engine: rank fills the distance and name pairs, text
// turns them into numbered lines.
std::string rankingOf(const std::vector<RacerView>& racers) {
  std::vector<std::pair<int, std::string>> s;
  ScoreTextOnline::rank(racers, s);
  return ScoreTextOnline::text(s);
}

struct RankCase {
  const char* what;
  std::vector<RacerView> racers;
  std::string text;
};

TEST(ScoreTextOnline, RanksByDistanceBestFirst) {
  const RankCase cases[] = {
      {"two racers", {racer("Bob", 640), racer("Ann", 1012.5f)}, "1. Ann : 202\n2. Bob : 128\n"},
      {"nobody", {}, ""},
      {"only the daily race host", {racer("_host", 3000)}, ""},
      {"the daily race host is never listed", {racer("_host", 9000), racer("Cy", 50)}, "1. Cy : 10\n"},
      {"behind the start counts as 0", {racer("Dee", -3), racer("Eve", -7)}, "1. Dee : 0\n2. Eve : -1\n"},
      {"a name not arrived yet", {racer("", 100)}, "1.  : 20\n"},
      {"equal distances keep their order", {racer("A", 50), racer("B", 52)}, "1. A : 10\n2. B : 10\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rankingOf(c.racers), c.text);
  }
}

TEST(ScoreTextOnline, ListsOnlyTheBestEight) {
  std::vector<RacerView> ten;
  // Racer i stands at x = 10 * i and shows 2 * i, so P9 leads with 18, P2 is eighth with 4, and P1
  // and P0 drop out.
  for (int i = 0; i < 10; ++i) ten.push_back(racer("P" + std::to_string(i), static_cast<float>(i * 10)));
  const std::string t = rankingOf(ten);
  EXPECT_EQ(t.rfind("1. P9 : 18\n", 0), 0u);
  EXPECT_NE(t.find("8. P2 : 4\n"), std::string::npos);
  // The trailing space ties the match to the whole name P1.
  EXPECT_EQ(t.find("P1 "), std::string::npos);
  EXPECT_EQ(t.find("9."), std::string::npos);
}

/// A race screen: the ranking label and networked player objects whose names a table holds.
struct RaceScreen : ::testing::Test {
  eng::Engine e;
  std::map<const eng::SceneObject*, std::string> names;
  // RacerView::read is shared by the whole program, and the replacement captures this fixture, so
  // the saved reader must be back before the fixture goes.
  decltype(RacerView::read) savedRead = RacerView::read;
  eng::UIText* label = nullptr;
  ScoreTextOnline* ranking = nullptr;

  void SetUp() override {
    RacerView::read = [this](const eng::SceneObject& o) {
      RacerView v;
      v.x = o.position().x;
      // An object missing from the table reads as a racer whose name has not arrived.
      if (auto it = names.find(&o); it != names.end()) v.name = it->second;
      v.isInvisibleHost = v.name == RacerView::kHostName;
      return v;
    };
  }
  void TearDown() override { RacerView::read = savedRead; }

  eng::SceneObject& player(const std::string& name, float x) {
    auto& o = e.create("Player " + name);
    o.setTag("OnlinePlayer");
    o.setPosition({x, 0});
    e.activate(o);
    names[&o] = name;
    return o;
  }
  // Nothing hands the ranking its label here, so it must find the UIText on its own object.
  // Players created before this call are there for the first search.
  void openScreen() {
    auto& o = e.create("ScoreTextOnline");
    label = &o.add<eng::UIText>();
    ranking = &o.add<ScoreTextOnline>();
    e.activate(o);
  }
  // Counts the frame times passed to step, not game time, so it also ends while timeScale is 0.
  void seconds(float s, float dt = 1.0f / 60) {
    for (float t = 0; t < s; t += dt) e.step(dt);
  }
};

TEST_F(RaceScreen, RefreshesInRealTimeAlsoWhileTheGameIsStopped) {
  auto& ann = player("Ann", 100);
  openScreen();
  e.step(1.0f / 60);
  EXPECT_EQ(label->text, "");  // each routine waits before it acts
  seconds(0.15f);
  EXPECT_EQ(label->text, "1. Ann : 20\n");

  // With game time frozen, a refresh that waited on scaled time would never show the new 1000 / 5
  // = 200.
  e.time.timeScale = 0;  // a win stops the game
  ann.setPosition({1000, 0});
  seconds(0.15f);
  EXPECT_EQ(label->text, "1. Ann : 200\n");
}

TEST_F(RaceScreen, ThePlateBehindTheRankingIsAsTallAsItsLinesAndGoesWithThem) {
  openScreen();
  auto& plateObj = e.create("Plate");
  auto& plate = plateObj.add<eng::RectTransform>();
  plate.sizeDelta = {300, 0};
  ranking->plate = &plate;
  e.activate(plateObj);
  const float pad = 2 * ScoreTextOnline::kPlatePad, line = ScoreTextOnline::kLineHeight;
  seconds(0.15f);
  EXPECT_FALSE(plateObj.activeSelf()) << "no racers, no plate";

  auto& ann = player("Ann", 100);
  for (int i = 0; i < 9; ++i) player("P" + std::to_string(i), 10);
  // Searches at once, as the new players would otherwise wait for the next periodic search.
  ranking->UpdatePlayers();
  seconds(0.15f);
  EXPECT_TRUE(plateObj.activeSelf());
  EXPECT_FLOAT_EQ(plate.sizeDelta.y, 8 * line + pad) << "ten racers, eight lines";
  EXPECT_FLOAT_EQ(plate.sizeDelta.x, 300);

  for (auto* o : e.findAllWithTag("OnlinePlayer"))
    if (o != &ann) e.destroy(*o);
  // Far shorter than the search interval, so destroyed racers must drop out at an ordinary
  // refresh.
  seconds(0.15f);
  EXPECT_FLOAT_EQ(plate.sizeDelta.y, line + pad);
  e.destroy(ann);
  seconds(0.15f);
  EXPECT_FALSE(plateObj.activeSelf());
}

TEST_F(RaceScreen, FindsNewPlayersEveryFiveSecondsAndSkipsThoseWhoLeft) {
  auto& ann = player("Ann", 100);
  openScreen();
  seconds(0.2f);
  auto& bob = player("Bob", 500);
  seconds(1);
  EXPECT_EQ(label->text, "1. Ann : 20\n");  // not searched for yet
  // Brings the total to about 5.4 seconds, just past the second search, which finds Bob.
  seconds(4.2f);
  EXPECT_EQ(label->text, "1. Bob : 100\n2. Ann : 20\n");

  e.destroy(bob);
  seconds(0.2f);
  EXPECT_EQ(label->text, "1. Ann : 20\n");
  (void)ann;
}

TEST_F(RaceScreen, NameLabelShowsNameAndLevelFromOneAndFollowsItsPlayer) {
  auto& ann = player("Ann", 10);
  auto& tag = e.create("NameText");
  auto& nameText = tag.add<eng::TextLabel>();
  auto& levelText = e.create("Level", &tag).add<eng::TextLabel>();
  auto& n = tag.add<NameTextScript>();
  n.follow = ann.ref();
  n.nam = "Ann";
  n.lv = 0;
  n.offset = {0, 2};
  // Activated only after follow, nam, lv and offset are set, so the first frame already shows
  // them.
  e.activate(tag);
  e.step(1.0f / 60);
  EXPECT_EQ(nameText.text, "Ann");
  EXPECT_EQ(levelText.text, "Level 1");
  EXPECT_EQ(tag.position(), (eng::Vec2{10, 2}));

  n.lv = 4;
  n.nam = "Annie";
  // Changed fields reach both labels through this call, with no frame in between; the position
  // follows on the next step.
  n.updateVals();
  EXPECT_EQ(nameText.text, "Annie");
  EXPECT_EQ(levelText.text, "Level 5");
  ann.setPosition({30, -5});
  e.step(1.0f / 60);
  EXPECT_EQ(tag.position(), (eng::Vec2{30, -3}));

  // The reference turns false once the object is gone, so the check never touches a destroyed
  // label.
  const eng::ObjRef label = tag.ref();
  e.destroy(ann);
  e.step(1.0f / 60);
  e.step(1.0f / 60);
  EXPECT_FALSE(label);
}

TEST_F(RaceScreen, TheDailyRaceHostHasNoNameLabel) {
  auto& host = player("_host", 0);
  auto& tag = e.create("NameText");
  auto& nameText = tag.add<eng::TextLabel>();
  auto& levelText = e.create("Level", &tag).add<eng::TextLabel>();
  auto& n = tag.add<NameTextScript>();
  n.follow = host.ref();
  n.nam = "_host";
  e.activate(tag);
  e.step(1.0f / 60);
  // The tag object stays, but both its texts are switched off.
  EXPECT_FALSE(nameText.enabled());
  EXPECT_FALSE(levelText.enabled());
}

TEST(NameTextScript, LevelCountsFromOne) {
  EXPECT_EQ(NameTextScript::levelText(0), "Level 1");
  EXPECT_EQ(NameTextScript::levelText(9), "Level 10");
  // The largest int must still count up by one, so the sum has to be made in a wider type.
  EXPECT_EQ(NameTextScript::levelText(2147483647), "Level 2147483648");
}

}  // namespace
}  // namespace game
