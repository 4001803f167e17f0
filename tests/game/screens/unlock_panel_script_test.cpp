#include "game/screens/unlock_panel_script.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/notice_panel.h"
#include "support/headless.h"

namespace {

using game::UnlockPanelScript;

/// The scene's notice panel, resting at 0 and in view at -80, sliding 400 units per real second
/// (0.2 s each way at 60 frames per second) and staying 2.5 s.
struct Panel : ::testing::Test {
  testsupport::HeadlessGame g;
  UnlockPanelScript* panel = nullptr;
  eng::RectTransform* rect = nullptr;

  void SetUp() override {
    auto& canvas = g.engine().create("Canvas");
    canvas.add<eng::Canvas>();
    panel = &game::addNoticePanel(&canvas);
    rect = panel->object().get<eng::RectTransform>();
    // Timings of the script under test, not the look the scene chose.
    rect->anchoredPosition.y = 0;
    panel->moveTo = -80;
    panel->moveSpd = 400;
    panel->stayOnScreenFor = 2.5f;
    g.engine().activate(canvas);
    g.step();
  }
  float y() const { return rect->anchoredPosition.y; }
  std::string text() const { return panel->object().child(1).get<eng::UIText>()->text; }
  void seconds(float s) { g.step(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(Panel, SlidesInStaysAndSlidesBackInRealTime) {
  g.engine().time.timeScale = 0;  // a paused run still sees its notices
  panel->showNotif("Unlocked Thunder");
  EXPECT_EQ(text(), "Unlocked Thunder");
  EXPECT_EQ(panel->shown().back(), "Unlocked Thunder");
  seconds(0.3f);
  EXPECT_FLOAT_EQ(y(), -80);
  EXPECT_EQ(panel->moving(), 0);
  seconds(2.2f);
  EXPECT_FLOAT_EQ(y(), -80) << "still in view";
  seconds(0.5f);
  EXPECT_FLOAT_EQ(y(), 0);
  EXPECT_EQ(panel->moving(), 0);
}

TEST_F(Panel, NoticeInViewIsReplacedAndTheFirstWaitStillEndsOnTime) {
  panel->showNotif("first");
  seconds(1.3f);  // in view since 0.2 s
  panel->showNotif("second");
  EXPECT_EQ(text(), "second");
  seconds(0.3f);
  EXPECT_FLOAT_EQ(y(), -80);
  // The first notice's wait ends 2.5 s after it arrived, taking the second one up early.
  seconds(1.3f);
  EXPECT_GT(y(), -80);
  seconds(0.3f);
  EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(Panel, NoticeWhileSlidingUpStartsAgainFromRest) {
  panel->showNotif("first");
  seconds(2.8f);  // in view from 0.2 s, sliding back from 2.7 s
  ASSERT_EQ(panel->moving(), 1);
  ASSERT_GT(y(), -80);
  panel->showNotif("second");
  EXPECT_FLOAT_EQ(y(), 0) << "snaps back to rest first";
  EXPECT_EQ(panel->moving(), -1);
  seconds(0.3f);
  EXPECT_FLOAT_EQ(y(), -80);
}

}  // namespace
