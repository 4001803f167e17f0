// A kit button with an icon and a label whose label is written again later (the shop's buy button
// is built as "Buy" and then says "Buy for 1500"): the icon moves aside, it never covers the label.
#include <gtest/gtest.h>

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

}  // namespace
