// The lobby as it looks: its picture at every window shape, and a room of its list whose title is
// as long as the matchmaker takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_text.h"
#include "game/online/custom_hud.h"
#include "game/scenes/online_scene.h"
#include "game/scenes/ui_kit.h"
#include "support/headless.h"

namespace {

TEST(RoomButton, ALongTitleStaysClearOfTheOccupancy) {
  struct Case {
    std::string title;
    bool fullSize;
  };
  const Case cases[] = {
      {"Sunday Dash", true},
      {"Zen garden with a very long room title indeed!!!", false},  // 48 characters, the most
      {"THE GREAT EGG ROLL OF SATURDAY NIGHT, ALL COME!!", false},  // capitals are wider
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    eng::Engine e;
    eng::Input::setScreenSize(1280, 720);
    auto& renderer = e.system<eng::Renderer>();
    ASSERT_TRUE(renderer.open({.windowed = false, .width = 1280, .height = 720}));
    game::registerOnlineSceneTemplates();
    auto& root = game::ui::canvas("UI");
    // As wide as in the lobby's list.
    auto& list = game::ui::region(root, "List", 198, 198, 200, 200);
    e.activate(root);
    const eng::Template* t = eng::TemplateCatalogue::find("RoomButton");
    ASSERT_NE(t, nullptr);
    eng::SceneObject& b = e.spawn(*t, {0, 0}, 0, &list);
    b.get<eng::RectTransform>()->anchoredPosition = {0, -100};
    auto* title = b.child(0).get<eng::UIText>();
    auto* occupancy = b.child(1).get<eng::UIText>();
    occupancy->text = "15 / 15";
    title->text = c.title;
    e.step(1 / 60.0f);
    e.step(1 / 60.0f);
    EXPECT_EQ(title->fontSize == 30, c.fullSize) << "font " << title->fontSize;
    const eng::Image with = renderer.capture();
    title->text = "";
    e.step(1 / 60.0f);
    const eng::Image without = renderer.capture();
    ASSERT_FALSE(with.empty());

    const eng::Rect right = occupancy->object().get<eng::RectTransform>()->screenRect();
    int titlePixels = 0, over = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x)
        if (with.at(x, y) != without.at(x, y)) {
          ++titlePixels;
          if (x >= right.x) ++over;
        }
    EXPECT_GT(titlePixels, 0);
    EXPECT_EQ(over, 0) << "title pixels reach the occupancy";
  }
}

// A fresh launch at a window of `w` x `h`, its renderer drawing offscreen when `drawn`.
void launchAt(testsupport::HeadlessGame& g, int w, int h, bool drawn) {
  eng::setConsoleLog(false);
  eng::Input::setScreenSize(w, h);
  if (!drawn) return;
  ASSERT_TRUE(g.engine().system<eng::Renderer>().open({.windowed = false, .width = w, .height = h}));
}

// At 4:3 or 21:9 the picture behind the lobby keeps its shape and still covers the whole screen.
TEST(LobbyPicture, CoversEveryWindowShapeWithoutStretching) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{1280, 720}, Case{960, 720}, Case{1680, 720}, Case{800, 600}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_TRUE(testsupport::inFreshProcess([c] {
      testsupport::HeadlessGame g;
      ASSERT_NO_FATAL_FAILURE(launchAt(g, c.width, c.height, false));
      g.load("OnlineScene");
      g.step(2);
      eng::SceneObject* picture = g.engine().find("Backdrop");
      ASSERT_NE(picture, nullptr);
      const eng::Rect r = picture->get<eng::RectTransform>()->screenRect();
      EXPECT_NEAR(r.w / r.h, 16.0f / 9.0f, 0.01f);
      EXPECT_LE(r.x, 0.5f);
      EXPECT_LE(r.y, 0.5f);
      EXPECT_GE(r.x + r.w, c.width - 0.5f);
      EXPECT_GE(r.y + r.h, c.height - 0.5f);
    }));
  }
}

// The longest line under the host's mode buttons (race mode with "Egg only") is drawn inside the
// set-up card, at 16:9 and at 4:3.
TEST(HostSetUp, TheModeLineStaysInsideTheCard) {
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    EXPECT_TRUE(testsupport::inFreshProcess([w, h] {
      testsupport::HeadlessGame g;
      ASSERT_NO_FATAL_FAILURE(launchAt(g, w, h, true));
      auto& renderer = g.engine().system<eng::Renderer>();
      g.load("OnlineScene");
      g.step(2);
      auto* hud = g.engine().find("Lobby")->get<game::CustomHUD>();
      hud->pressHost();
      eng::SceneObject& menu = *hud->hostSetUpMenu;
      menu.findChild("GameModes")->findChild("RaceMode")->get<eng::Button>()->click();
      menu.findChild("EggOnly")->get<eng::Toggle>()->click();
      g.step(3);
      const eng::Image with = renderer.capture();
      menu.findChild("ModeHint")->setActive(false);
      g.step(1);
      const eng::Image without = renderer.capture();
      ASSERT_FALSE(with.empty());
      const eng::Rect card = menu.get<eng::RectTransform>()->screenRect();
      int drawn = 0, outside = 0;
      for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
          if (with.at(x, y) != without.at(x, y)) {
            ++drawn;
            // Clear of the card's rounded rim too.
            if (x < card.x + 12 || x > card.x + card.w - 12 || y < card.y || y > card.y + card.h) ++outside;
          }
      EXPECT_GT(drawn, 0);
      EXPECT_EQ(outside, 0);
    }));
  }
}

// Beside (or above and below) the world's 16:9 area the menus' scenery goes on into the bars with
// no seam where they meet: across the edge the picture changes no more than between neighbouring
// pixels inside it. (Bars showing the edge strip stretched met the world at a cut through clouds
// and hills.)
TEST(MenuScenery, TheBarsMeetTheWorldWithoutASeam) {
  for (const auto& [w, h] : {std::pair{1680, 720}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    EXPECT_TRUE(testsupport::inFreshProcess([w, h] {
      testsupport::HeadlessGame g;
      ASSERT_NO_FATAL_FAILURE(launchAt(g, w, h, true));
      auto& renderer = g.engine().system<eng::Renderer>();
      g.load("MainMenu");
      // The scenery alone: no widgets over the edge, no eggs thrown across it.
      eng::SceneObject* canvas = g.engine().find("Canvas");
      ASSERT_NE(canvas, nullptr);
      for (int i = 0; i < canvas->childCount(); ++i)
        if (canvas->child(i).name() != "BackdropBar") canvas->child(i).setActive(false);
      if (auto* thrower = g.engine().find("BackgroundController")) thrower->setActive(false);
      g.step(3);
      const eng::Image img = renderer.capture();
      ASSERT_FALSE(img.empty());
      const eng::Viewport vp = renderer.viewport();
      auto diff = [](std::uint32_t a, std::uint32_t b) {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
          d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        return d;
      };
      // Mean change across the edge (outside pixel to inside pixel) and between two neighbouring
      // lines just inside.
      long across = 0, inside = 0, n = 0;
      if (vp.worldX > 2) {
        for (int y = 0; y < img.height; ++y, ++n) {
          across += diff(img.at(vp.worldX - 2, y), img.at(vp.worldX + 1, y));
          inside += diff(img.at(vp.worldX + 1, y), img.at(vp.worldX + 4, y));
        }
      } else {
        ASSERT_GT(vp.worldY, 2);
        for (int x = 0; x < img.width; ++x, ++n) {
          across += diff(img.at(x, vp.worldY - 2), img.at(x, vp.worldY + 1));
          inside += diff(img.at(x, vp.worldY + 1), img.at(x, vp.worldY + 4));
        }
      }
      EXPECT_LE(static_cast<double>(across) / n, 2.0 * static_cast<double>(inside) / n + 3.0)
          << "across the edge " << static_cast<double>(across) / n << ", inside "
          << static_cast<double>(inside) / n;
    }));
  }
}

}  // namespace
