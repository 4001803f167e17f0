// A kit button with an icon and a label whose label is written again later (the shop's buy button
// is built as "Buy" and then says "Buy for 1500"): the icon moves aside, it never covers the label.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "game/art/icon_art.h"
#include "game/scenes/ui_kit.h"

namespace {

TEST(IconButton, TheIconStaysClearOfALabelWrittenLater) {
  for (const char* later : {"Buy for 50", "Buy for 1500", "Buy"}) {
    SCOPED_TRACE(later);
    eng::Engine e;
    eng::Input::setScreenSize(1280, 720);
    auto& renderer = e.system<eng::Renderer>();
    ASSERT_TRUE(renderer.open({.windowed = false, .width = 1280, .height = 720}));
    auto& root = game::ui::canvas("UI");
    auto& b = game::ui::iconButton(root, "Buy", game::art::Icon::Coin, "Buy", {0.5f, 0.5f}, {0, 0}, {320, 80},
                                   {}, game::ui::palette::green);
    e.activate(root);
    e.step(1 / 60.0f);
    eng::UIText* label = game::ui::faceLabel(b);
    ASSERT_NE(label, nullptr);
    label->text = later;
    e.step(1 / 60.0f);

    // The label's own pixels: what changes when it is written, with the icon out of the way.
    eng::SceneObject* icon = nullptr;
    for (int i = 0; i < b.object().child(0).childCount(); ++i)
      if (b.object().child(0).child(i).name() == "Icon") icon = &b.object().child(0).child(i);
    ASSERT_NE(icon, nullptr);
    const eng::Rect iconAt = icon->get<eng::RectTransform>()->screenRect();
    icon->setActive(false);
    e.step(1 / 60.0f);
    const eng::Image with = renderer.capture();
    const std::string text = label->text;
    label->text = "";
    e.step(1 / 60.0f);
    const eng::Image without = renderer.capture();
    ASSERT_FALSE(with.empty());

    int labelPixels = 0, covered = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x)
        if (with.at(x, y) != without.at(x, y)) {
          ++labelPixels;
          if (x >= iconAt.x && x < iconAt.x + iconAt.w && y >= iconAt.y && y < iconAt.y + iconAt.h) ++covered;
        }
    EXPECT_GT(labelPixels, 0) << "the label was drawn";
    EXPECT_EQ(covered, 0) << "label pixels under the icon, for \"" << text << "\"";
  }
}

// Between an icon and its label there is a clear but small space, whatever the letters: wide ones
// ("Menu") must not push the label into the icon, narrow ones ("Restart") not leave a hole.
TEST(IconButton, TheSpaceBetweenIconAndLabelIsTheSameForWideAndNarrowWords) {
  struct Case {
    const char* label;
    game::art::Icon icon;
    float width;
  };
  const Case cases[] = {
      {"Menu", game::art::Icon::Home, 250},      {"Restart", game::art::Icon::Restart, 250},
      {"Main Menu", game::art::Icon::Home, 320}, {"Leave room", game::art::Icon::Home, 300},
      {"Scores", game::art::Icon::Trophy, 200},  {"Resume", game::art::Icon::Play, 320},
      {"WWW mmm", game::art::Icon::Online, 320}, {"iii ttt lll", game::art::Icon::Online, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    eng::Engine e;
    eng::Input::setScreenSize(1280, 720);
    auto& renderer = e.system<eng::Renderer>();
    ASSERT_TRUE(renderer.open({.windowed = false, .width = 1280, .height = 720}));
    auto& root = game::ui::canvas("UI");
    auto& b = game::ui::iconButton(root, "B", c.icon, c.label, {0.5f, 0.5f}, {0, 0}, {c.width, 76}, {},
                                   game::ui::palette::orange);
    e.activate(root);
    e.step(1 / 60.0f);
    e.step(1 / 60.0f);
    eng::SceneObject* icon = b.object().child(0).findChild("Icon");
    eng::UIText* label = game::ui::faceLabel(b);
    ASSERT_TRUE(icon && label);
    const eng::Image both = renderer.capture();
    icon->setActive(false);
    e.step(1 / 60.0f);
    const eng::Image labelOnly = renderer.capture();
    label->text = "";
    e.step(1 / 60.0f);
    const eng::Image none = renderer.capture();
    // The icon's pixels differ between `both` and `labelOnly`, the label's between `labelOnly` and
    // `none`; the rows of the button's middle are enough.
    const eng::Rect face = b.object().get<eng::RectTransform>()->screenRect();
    int iconRight = -1, labelLeft = 1 << 20, labelRight = -1;
    for (int y = static_cast<int>(face.y + 10); y < static_cast<int>(face.y + face.h - 10); ++y)
      for (int x = static_cast<int>(face.x); x < static_cast<int>(face.x + face.w); ++x) {
        if (both.at(x, y) != labelOnly.at(x, y)) iconRight = std::max(iconRight, x);
        if (labelOnly.at(x, y) != none.at(x, y)) {
          labelLeft = std::min(labelLeft, x);
          labelRight = std::max(labelRight, x);
        }
      }
    ASSERT_GE(iconRight, 0);
    ASSERT_GE(labelRight, 0);
    const int space = labelLeft - iconRight;
    EXPECT_GE(space, 6) << "the label runs into the icon";
    EXPECT_LE(space, 22) << "a hole between the icon and the label";
    EXPECT_LT(labelRight, face.x + face.w - 6) << "the label reaches the button's edge";
  }
}

}  // namespace
