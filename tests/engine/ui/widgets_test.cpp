#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/vertical_layout.h"
#include "ui_fixture.h"

namespace {

using Widgets = uitest::UITest;

TEST_F(Widgets, ToggleFlipsAndShowsItsCheckmark) {
  eng::SceneObject& o = box("t", 100, 100, 60, 60);
  auto& t = o.add<eng::Toggle>();
  eng::SceneObject& mark = box("mark", 30, 30, 40, 40, &o);
  t.checkmark = mark.ref();
  std::vector<bool> seen;
  t.onValueChanged = [&](bool v) { seen.push_back(v); };
  e.activate(o);
  t.setOn(false, false);
  EXPECT_FALSE(mark.activeSelf());
  tap(px(100, 100));
  EXPECT_TRUE(t.isOn());
  EXPECT_TRUE(mark.activeSelf());
  tap(px(100, 100));
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(Widgets, InputFieldTakesTypingUntilEnterOrEscape) {
  eng::SceneObject& o = box("name", 640, 360, 400, 60);
  auto& f = o.add<eng::InputField>();
  f.text = "Egg";
  f.characterLimit = 6;
  std::vector<std::string> ended;
  f.onEndEdit = [&](const std::string& s) { ended.push_back(s); };
  e.activate(o);

  eng::Input::typeText("ignored");  // not focused yet
  tap(px(640, 360));
  ASSERT_TRUE(f.focused());
  eng::Input::pressKey(eng::Key::Backspace);
  step();
  eng::Input::releaseKey(eng::Key::Backspace);
  eng::Input::typeText("gé");  // a two-byte character counts as one
  step();
  eng::Input::typeText("xyz");  // over the limit of 6
  step();
  EXPECT_EQ(f.text, "Eggéxy");
  eng::Input::pressKey(eng::Key::Enter);
  step();
  EXPECT_FALSE(f.focused());
  EXPECT_EQ(ended, std::vector<std::string>{"Eggéxy"});

  eng::Input::releaseKey(eng::Key::Enter);
  tap(px(640, 360));
  eng::Input::typeText("!!");
  step();
  eng::Input::pressKey(eng::Key::Escape);
  step();
  EXPECT_FALSE(f.focused());
  EXPECT_EQ(f.text, "Eggéxy") << "escape restores";
  EXPECT_EQ(ended.size(), 1u);

  eng::Input::releaseKey(eng::Key::Escape);
  tap(px(640, 360));
  eng::Input::pressKey(eng::Key::Backspace);
  step();
  tap(px(10, 10));  // a touch elsewhere ends the edit and keeps it
  EXPECT_FALSE(f.focused());
  EXPECT_EQ(ended.back(), "Eggéx");
}

// A 300-unit-tall view of ten 100-unit rows with 10 units of spacing: 1090 units of content.
class Scrolling : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    view = &box("view", 640, 360, 400, 300);  // spans y 210..510
    scroll = &view->add<eng::ScrollView>();
    eng::SceneObject& content = e.create("content", view);
    content.add<eng::RectTransform>();
    content.add<eng::VerticalLayout>().spacing = 10;
    for (int i = 0; i < 10; ++i) {
      eng::SceneObject& row = e.create("row", &content);
      row.add<eng::RectTransform>().sizeDelta.y = 100;
      row.add<eng::UIImage>();
      row.add<eng::Button>([this, i] { clicked.push_back(i); });
    }
    e.activate(*view);
    step();
  }
  eng::SceneObject* view = nullptr;
  eng::ScrollView* scroll = nullptr;
  std::vector<int> clicked;
};

TEST_F(Scrolling, RowsStackFromTheTopAndClickWhereTheyAre) {
  tap(px(640, 460));  // row 0 spans 410..510
  tap(px(640, 300));  // row 1 spans 300..400, row 2 from 190: under the view's bottom edge at 210
  tap(px(640, 200));  // row 2's part outside the view is not touchable
  EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
  EXPECT_FLOAT_EQ(scroll->maxScroll(), 1090 - 300);
}

TEST_F(Scrolling, DraggingScrollsInsteadOfClickingAndStopsAtTheEnds) {
  eng::Input::touchBegin(0, px(640, 260));
  step();
  eng::Input::touchMove(0, px(640, 380));  // up by 120 units
  step();
  eng::Input::touchEnd(0, px(640, 380));
  step();
  EXPECT_TRUE(clicked.empty());
  EXPECT_FLOAT_EQ(scroll->scrollPosition, 120);
  tap(px(640, 460));  // row 0 now spans 530..630: row 1 (420..520) is here
  EXPECT_EQ(clicked, std::vector<int>{1});

  eng::Input::scroll(-100);  // the wheel, far past the end
  step(2);
  EXPECT_FLOAT_EQ(scroll->scrollPosition, 790);
  eng::Input::scroll(100);
  step(2);
  EXPECT_FLOAT_EQ(scroll->scrollPosition, 0);
}

}  // namespace
