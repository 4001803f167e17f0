/*
 * Checks where a RectTransform lands on the screen as the window changes shape. Each case builds
 * one object under the canvas or under a centred panel, then reads its screen rectangle at two
 * window sizes and compares it with the listed pixels. Inputs count y upwards in canvas units,
 * expected rectangles count it downwards in screen pixels. A last test maps screen points the
 * other way, into canvas units.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

struct Screen {
  int w, h;
  eng::Rect expected;  // screen pixels, y of the top edge from the top
};

// The cases fill this by position, so the order of the fields matters.
struct Anchors {
  eng::Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
};

struct AnchorCase {
  const char* what;
  Anchors rt;
  bool inCentredPanel;  // child of a 400x300 panel centred on the canvas
  Screen screens[2];
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.what; }

class Anchoring : public uitest::UITest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(Anchoring, FollowsTheWindowAtTwoSizes) {
  const AnchorCase& c = GetParam();
  eng::SceneObject* parent = canvas;
  if (c.inCentredPanel) {
    parent = &e.create("panel", canvas);
    parent->add<eng::RectTransform>(eng::Vec2{0.5f, 0.5f}, eng::Vec2{0.5f, 0.5f}, eng::Vec2{0, 0},
                                    eng::Vec2{400, 300});
  }
  eng::SceneObject& o = e.create("w", parent);
  auto& rt = o.add<eng::RectTransform>();
  rt.anchorMin = c.rt.anchorMin;
  rt.anchorMax = c.rt.anchorMax;
  rt.pivot = c.rt.pivot;
  rt.anchoredPosition = c.rt.anchoredPosition;
  rt.sizeDelta = c.rt.sizeDelta;
  e.activate(*parent);
  for (const Screen& s : c.screens) {
    // No step runs between the resize and the read, so screenRect must follow the new size by
    // itself.
    eng::Input::setScreenSize(s.w, s.h);
    // In the first case the top edge is at 30 + 50 = 80 units, so 720 - 80 = 640 from the top; at
    // 1920x800 that is 640 * 800/720 = 711.11 pixels.
    const eng::Rect r = rt.screenRect();
    // The listed pixels are rounded to two decimals, hence the tolerance.
    EXPECT_NEAR(r.x, s.expected.x, 0.05f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.y, s.expected.y, 0.05f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.w, s.expected.w, 0.05f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.h, s.expected.h, 0.05f) << s.w << "x" << s.h;
  }
}

// 1920x800 is wider than 16:9: the scale follows the height (800/720) and the canvas is 1728 wide.
// 1024x768 is narrower: the scale follows the width (0.8) and the canvas is 960 tall.
INSTANTIATE_TEST_SUITE_P(
    Cases, Anchoring,
    ::testing::Values(
        AnchorCase{"bottom-left corner",
                   {{0, 0}, {0, 0}, {20, 30}, {100, 50}, {0, 0}},
                   false,
                   {{1280, 720, {20, 640, 100, 50}}, {1920, 800, {22.22f, 711.11f, 111.11f, 55.56f}}}},
        AnchorCase{"top-right corner stays at the right edge",
                   {{1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1, 1}},
                   false,
                   {{1280, 720, {1070, 10, 200, 100}}, {1920, 800, {1686.67f, 11.11f, 222.22f, 111.11f}}}},
        AnchorCase{"stretched with a margin",
                   {{0, 0}, {1, 1}, {0, 0}, {-20, -20}, {0.5f, 0.5f}},
                   false,
                   {{1280, 720, {10, 10, 1260, 700}}, {1920, 800, {11.11f, 11.11f, 1897.78f, 777.78f}}}},
        AnchorCase{"top-centre of a centred panel",
                   {{0.5f, 1}, {0.5f, 1}, {0, -20}, {100, 40}, {0.5f, 1}},
                   true,
                   {{1280, 720, {590, 230, 100, 40}}, {1024, 768, {472, 280, 80, 32}}}}));

using ScreenMapping = uitest::UITest;

// At half the reference size each point doubles and y turns over: (320, 360) on the bottom edge
// becomes (640, 0).
TEST_F(ScreenMapping, ScreenPointsMapToCanvasUnits) {
  eng::Input::setScreenSize(640, 360);
  EXPECT_EQ(eng::screenToCanvas({320, 360}), (eng::Vec2{640, 0}));
  EXPECT_EQ(eng::screenToCanvas({0, 0}), (eng::Vec2{0, 720}));
}

}  // namespace
