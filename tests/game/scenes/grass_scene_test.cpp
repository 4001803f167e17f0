// The run scene's screens as laid out: the death menu with and without a new best and with
// notices coming down over it, the notice's picture, and the HUD's text over pale skies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/profile/constants.h"
#include "game/run/controller_script.h"
#include "game/scenes/ui_kit.h"
#include "game/screens/unlock_panel_script.h"
#include "game/world/world_content.h"
#include "support/headless.h"

namespace {

using game::Constants;

eng::Rect rectOf(const eng::SceneObject& o) { return o.get<eng::RectTransform>()->rect(); }

bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

/// The tallest stretch of the card's height that no shown piece of it covers (the card's own
/// edges count as covered up to its rounded border).
float largestGap(const eng::Rect& card, const std::vector<eng::Rect>& pieces) {
  std::vector<std::pair<float, float>> spans;
  for (const eng::Rect& r : pieces) spans.push_back({r.y, r.y + r.h});
  std::sort(spans.begin(), spans.end());
  float gap = 0, covered = card.y;
  for (auto [lo, hi] : spans) {
    gap = std::max(gap, lo - covered);
    covered = std::max(covered, hi);
  }
  return std::max(gap, card.y + card.h - covered);
}

struct Case {
  bool newBest;
  const char* notice;  // "", "level", "unlock"
  const char* scene = "GrassScene";
};

// A race's death menu (the online scene) is held to the same rules as a single run's.
TEST(GrassScene, DeathMenuLeavesNoGapAndNothingCoversAnything) {
  for (const Case c : {Case{false, ""}, Case{true, ""}, Case{false, "level"}, Case{true, "unlock"},
                       Case{false, "", "OnlineScene"}, Case{true, "level", "OnlineScene"}}) {
    SCOPED_TRACE(std::string(c.scene) + ", " + (c.newBest ? "new best, " : "no new best, ") +
                 "notice: " + c.notice);
    EXPECT_TRUE(testsupport::inFreshProcess([c] {
      eng::setConsoleLog(false);
      testsupport::HeadlessGame g;
      g.load(c.scene);
      g.step();
      auto& e = g.engine();
      e.find("Controller")->get<game::ControllerScript>()->DeathMenu(c.newBest, 1234);
      if (std::string(c.notice) == "level")
        Constants::showNotice(Constants::Eggs[0].name + " reached level 2");
      if (std::string(c.notice) == "unlock") Constants::showNotice("Unlocked " + Constants::Eggs[3].name);
      g.step(40);  // the notice is down

      eng::SceneObject* card = e.find("DeathMenu");
      ASSERT_NE(card, nullptr);
      const eng::Rect cardRect = rectOf(*card);
      std::vector<eng::Rect> pieces;
      std::vector<std::string> names;
      for (int i = 0; i < card->childCount(); ++i)
        if (card->child(i).activeSelf()) {
          pieces.push_back(rectOf(card->child(i)));
          names.push_back(card->child(i).name());
        }
      for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j)
          EXPECT_FALSE(overlap(pieces[i], pieces[j])) << names[i] << " and " << names[j];
      EXPECT_LE(largestGap(cardRect, pieces), 40) << "an empty stretch in the menu";

      // What lies around the menu: the coin balance and the notice.
      std::vector<std::pair<std::string, eng::Rect>> around = {{"menu", cardRect}};
      if (c.newBest) around.push_back({"new best", rectOf(card->child(0))});
      eng::SceneObject* coins = e.find("Coins");
      ASSERT_NE(coins, nullptr) << "the balance shows with the menu";
      around.push_back({"coins", rectOf(*coins)});
      if (*c.notice) around.push_back({"notice", rectOf(*e.find("UnlockPanel"))});
      for (size_t i = 0; i < around.size(); ++i)
        for (size_t j = i + 1; j < around.size(); ++j) {
          if (around[i].first == "menu" && around[j].first == "new best") continue;  // it rides the edge
          EXPECT_FALSE(overlap(around[i].second, around[j].second))
              << around[i].first << " and " << around[j].first;
        }
    }));
  }
}

// In a race the notice comes down where the race's badge ("Race to n") stands: it is drawn over it.
TEST(GrassScene, ARacesNoticeIsDrawnOverTheRacesBadge) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    g.load("OnlineScene");
    g.step();
    auto canvasOf = [](const eng::SceneObject* o) {
      for (; o; o = o->parent())
        if (auto* c = o->get<eng::Canvas>()) return c;
      return static_cast<eng::Canvas*>(nullptr);
    };
    const eng::Canvas* notice = canvasOf(g.engine().findIncludingInactive("UnlockPanel"));
    const eng::Canvas* race = canvasOf(g.engine().findIncludingInactive("RaceCanvas"));
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(race, nullptr);
    EXPECT_GT(notice->sortOrder, race->sortOrder);
  }));
}

TEST(GrassScene, NoticeShowsTheEggItUnlocksAndAStarForALevel) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    g.load("GrassScene");
    g.step();
    auto* panel = g.engine().find("UnlockPanel")->get<game::UnlockPanelScript>();
    const eng::UIImage& picture = *g.engine().find("UnlockPanel")->child(0).get<eng::UIImage>();
    for (int egg : {3, 8}) {
      Constants::showNotice("Unlocked " + Constants::Eggs[static_cast<size_t>(egg)].name);
      ASSERT_EQ(panel->offeredEgg(), egg);
      EXPECT_EQ(picture.sprite.texture, game::ui::eggPortrait(egg).texture) << "egg " << egg;
      const eng::Rect r = rectOf(picture.object());
      EXPECT_LT(r.w, r.h) << "an egg keeps its shape";
    }
    Constants::showNotice(Constants::Eggs[0].name + " reached level 2");
    EXPECT_TRUE(picture.sprite.valid());
    EXPECT_NE(picture.sprite.texture, game::ui::eggPortrait(8).texture);
  }));
}

/// Relative luminance of a colour (sRGB).
float luminance(eng::Color c) {
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

eng::Color over(eng::Color top, eng::Color under) {
  const float a = top.a;
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

// "BEST : n" must read over every zone's sky and over white ground (snow, ice) behind the HUD.
TEST(GrassScene, BestScoreReadsOverEveryZonesSkyAndWhiteGround) {
  EXPECT_TRUE(testsupport::inFreshProcess([] {
    eng::setConsoleLog(false);
    testsupport::HeadlessGame g;
    g.load("GrassScene");
    g.step();
    eng::SceneObject* best = g.engine().find("BestText");
    ASSERT_NE(best, nullptr);
    const eng::Rect at = rectOf(*best);
    const eng::Color ink = best->get<eng::UIText>()->color;
    std::vector<eng::Color> backdrops{{1, 1, 1, 1}};
    for (const game::Zone& z : game::loadWorldContent().zones) backdrops.push_back(z.background);
    // What the HUD draws under the text: the images before it that cover it.
    const eng::SceneObject& hud = *best->parent();
    for (eng::Color back : backdrops) {
      eng::Color under = back;
      for (int i = 0; i < hud.childCount() && &hud.child(i) != best; ++i) {
        const eng::SceneObject& o = hud.child(i);
        const auto* img = o.get<eng::UIImage>();
        const eng::Rect r = rectOf(o);
        if (img && o.activeSelf() && r.x <= at.x && r.y <= at.y && r.x + r.w >= at.x + at.w &&
            r.y + r.h >= at.y + at.h)
          under = over(img->color, under);
      }
      const float lo = std::min(luminance(ink), luminance(under)),
                  hi = std::max(luminance(ink), luminance(under));
      EXPECT_GE((hi + 0.05f) / (lo + 0.05f), 4.5f) << "over " << back.r << ", " << back.g << ", " << back.b;
    }
  }));
}

}  // namespace
