// Rounded boxes drawn at UI scales other than 1 (a 4:3 window, a small one): the nine pieces of a
// box meet without a gap or an overlap, which would show as lines through see-through shadows and
// glosses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/ui_kit.h"

namespace {

int channelJump(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8)
    most = std::max(most,
                    std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

/// The largest step between neighbouring pixels along row `y` from x0 to x1, and along column `x`
/// from y0 to y1: inside a box's face the shading changes smoothly.
int largestStep(const eng::Image& img, int x0, int x1, int y, int x, int y0, int y1) {
  int most = 0;
  for (int i = x0; i < x1; ++i) most = std::max(most, channelJump(img.at(i, y), img.at(i + 1, y)));
  for (int j = y0; j < y1; ++j) most = std::max(most, channelJump(img.at(x, j), img.at(x, j + 1)));
  return most;
}

TEST(UiBoxes, PiecesMeetWithoutSeamsAtAnyScale) {
  struct Case {
    int width, height;  // output pixels; the reference canvas is 1280x720
    eng::Vec2 size;     // the box, reference units
  };
  for (const Case c : {Case{960, 720, {80, 80}}, Case{960, 540, {336, 144}}, Case{800, 450, {520, 60}},
                       Case{1280, 720, {80, 80}}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " box " +
                 std::to_string(static_cast<int>(c.size.x)) + "x" +
                 std::to_string(static_cast<int>(c.size.y)));
    eng::Engine e;
    eng::Input::setScreenSize(c.width, c.height);
    ASSERT_TRUE(e.system<eng::Renderer>().open({.windowed = false, .width = c.width, .height = c.height}));
    auto& root = game::ui::canvas("UI");
    auto& box = game::ui::card(root, "Box", {0.5f, 0.5f}, {0, 0}, c.size, game::ui::palette::cream);
    e.activate(root);
    e.step(1 / 60.0f);
    const eng::Image img = e.system<eng::Renderer>().capture();
    ASSERT_FALSE(img.empty());
    const eng::Rect r = box.get<eng::RectTransform>()->screenRect();
    // The middle row and column of the face, clear of the rounded corners and the rim.
    const int cx = static_cast<int>(r.x + r.w / 2), cy = static_cast<int>(r.y + r.h / 2);
    const int inset = static_cast<int>(std::min(r.w, r.h) * 0.3f) + 2;
    const int x0 = static_cast<int>(r.x) + inset, x1 = static_cast<int>(r.x + r.w) - inset;
    const int top = static_cast<int>(r.y) + inset, bottom = static_cast<int>(r.y + r.h) - inset;
    ASSERT_LT(x0, x1);
    EXPECT_LE(largestStep(img, x0, x1, cy, cx, top, bottom), 6);
  }
}

TEST(UiPictures, APictureOffTheScreenIsPaintedOnlyOnceItComesIntoView) {
  eng::Engine e;
  eng::Input::setScreenSize(1280, 720);
  ASSERT_TRUE(e.system<eng::Renderer>().open({.windowed = false, .width = 1280, .height = 720}));
  auto& root = game::ui::canvas("UI");
  int made[2] = {0, 0};
  auto maker = [](int& n) {
    return [&n] {
      ++n;
      eng::Image img(4, 4);
      for (auto& p : img.pixels) p = 0xFF0000FFu;
      return eng::Sprite::fromImage(std::move(img));
    };
  };
  game::ui::lazyPicture(root, "Shown", maker(made[0]), {0.5f, 0.5f}, {0, 0}, {50, 50});
  // Parked above the top edge, as a notice waits to slide in.
  auto& parked = game::ui::lazyPicture(root, "Parked", maker(made[1]), {0.5f, 1}, {0, 60}, {50, 50});
  e.activate(root);
  e.step(1 / 60.0f);
  EXPECT_EQ(e.system<eng::Renderer>().capture().at(640, 360), 0xFF0000FFu);
  EXPECT_EQ(made[0], 1);
  EXPECT_EQ(made[1], 0);
  parked.object().get<eng::RectTransform>()->anchoredPosition = {0, -100};
  e.step(1 / 60.0f);
  EXPECT_EQ(e.system<eng::Renderer>().capture().at(640, 100), 0xFF0000FFu);
  EXPECT_EQ(made[1], 1);
}

}  // namespace
