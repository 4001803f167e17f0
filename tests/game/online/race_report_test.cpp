// What a peer of a race room reports of what it sees: the line the multi-process tests read.
#include "game/online/race_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_text.h"
#include "game/online/name_text_script.h"
#include "game/online/online_player_script.h"
#include "game/online/score_text_online.h"

namespace game {
namespace {

/// A peer's scene with networked player objects as the race builds them: a sprite, the player
/// script, and a name label once a name came.
struct Peer : ::testing::Test {
  eng::Engine e;

  OnlinePlayerScript& racer(const std::string& name, bool drawn, bool labelled) {
    auto& o = e.create("OnlinePlayer");
    o.setTag("OnlinePlayer");
    auto& r = o.add<eng::SpriteRenderer>();
    if (drawn) r.sprite.texture = eng::Texture::create(eng::Image(1, 1));
    auto& ps = o.add<OnlinePlayerScript>();
    ps.myName = name;
    if (labelled) {
      auto& l = e.create("NameText");
      l.add<eng::TextLabel>();
      auto& n = l.add<NameTextScript>();
      n.follow = o.ref();
      n.nam = name;
      ps.made = &n;
      e.activate(l);
    }
    e.activate(o);
    return ps;
  }
  nlohmann::json report() {
    const std::string line = RaceReport::line(e);
    auto j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << line;
    return j;
  }
  static std::string racers(const nlohmann::json& j) {
    std::string s;
    for (const auto& r : j["racers"])
      s += r["name"].get<std::string>() + (r["sprite"].get<bool>() ? " sprite" : "") +
           (r["label"].get<bool>() ? " label" : "") + ";";
    return s;
  }
};

TEST_F(Peer, ReportsEachRacerAsDrawnHereAndNamesThatNeedEscaping) {
  racer("Ann", true, true);
  racer("B\"o\\b\n\x01", false, true);
  auto& ranking = e.create("ScoreTextOnline");
  auto& label = ranking.add<eng::UIText>();
  label.text = "1. Ann : 20\n2. Bob : 10\n";
  ranking.add<ScoreTextOnline>().myT = &label;
  e.activate(ranking);

  const nlohmann::json j = report();
  EXPECT_EQ(racers(j), "Ann sprite label;B\"o\\b\n\x01 label;");
  EXPECT_EQ(j["players"], 2);
  EXPECT_EQ(j["ranking"], "1. Ann : 20\n2. Bob : 10\n");
  EXPECT_EQ(j["scale"], 1);
  EXPECT_EQ(j["racers"][0]["own"], false);
  EXPECT_EQ(j["bdigest"].get<std::string>().size(), 16u);
  EXPECT_NE(RaceReport::line(e).find(R"("name":"B\"o\\b\n\u0001")"), std::string::npos);

  e.time.timeScale = 0.25f;
  EXPECT_EQ(report()["scale"], 0.25);
}

TEST_F(Peer, FollowsRacersThatLeaveAndComeAndLabelsThatHide) {
  racer("Ann", true, true);
  OnlinePlayerScript& bob = racer("Bob", true, true);
  EXPECT_EQ(racers(report()), "Ann sprite label;Bob sprite label;");

  // A report keeps what it found of each racer: another object in a leaver's place is read anew.
  e.destroy(*e.findAllWithTag("OnlinePlayer")[0]);
  e.step(1.0f / 60);
  racer("Cy", false, false);
  EXPECT_EQ(racers(report()), "Bob sprite label;Cy;");

  bob.made->object().get<eng::TextLabel>()->setEnabled(false);
  bob.object().get<eng::SpriteRenderer>()->sprite = {};
  EXPECT_EQ(racers(report()), "Bob;Cy;");
}

}  // namespace
}  // namespace game
