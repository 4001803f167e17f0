/*
 * Checks which button a touch reaches and when a press becomes a click. The parameterised Clicks
 * suite builds a small stack of layers for each case, taps one point and compares the names that
 * the button callbacks recorded. The ButtonPress tests drive a single button through touch, key
 * and direct calls, counting its clicks. Input is queued first and takes effect when a frame is
 * stepped, so the order of input calls and steps is part of what is tested.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/ui_image.h"
#include "ui_fixture.h"

namespace {

// Panel gets an image but no button; the other kinds get both. Disabled is a live button that
// refuses clicks, whereas Inactive switches the whole object off.
enum class Kind { Button, Disabled, Panel, Inactive };

// Layers are built in list order, which also decides what lies on top among siblings. A parent
// must be listed before its children, since it is looked up by name among those already made.
struct Layer {
  const char* name;
  Kind kind;
  float cx, cy, w, h;
  const char* parent = nullptr;  // another layer; the canvas when null
  int canvas = 0;                // 1: a second canvas, made later but sorted below
};

struct ClickCase {
  const char* what;
  std::vector<Layer> layers;  // in creation order
  eng::Vec2 tap;              // reference units
  std::vector<std::string> clicked;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ClickCase. It makes a failing case print its description instead of raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.what; }

// The shared fixture supplies the engine and canvas, so the parameter is mixed in through
// WithParamInterface rather than TestWithParam, which would bring a second Test base.
class Clicks : public uitest::UITest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, TheTopmostCatcherUnderThePointGetsTheTouch) {
  std::vector<std::string> clicked;
  eng::SceneObject& low = e.create("Canvas 2");
  low.add<eng::Canvas>().sortOrder = -1;
  std::map<std::string, eng::SceneObject*> made;  // objects are not findable until live
  for (const Layer& l : GetParam().layers) {
    // A named parent takes precedence, and the canvas number is then ignored.
    eng::SceneObject* parent = l.parent ? made.at(l.parent) : (l.canvas ? &low : canvas);
    eng::SceneObject& o = box(l.name, l.cx, l.cy, l.w, l.h, parent);
    made[l.name] = &o;
    o.add<eng::UIImage>();
    if (l.kind != Kind::Panel) {
      auto& b = o.add<eng::Button>([&clicked, name = std::string(l.name)] { clicked.push_back(name); });
      // The button keeps its image and its place in the stack, so a disabled one can still catch a
      // touch.
      b.interactable = l.kind != Kind::Disabled;
    }
    if (l.kind == Kind::Inactive) o.setActive(false);
  }
  e.activate(*canvas);
  // The lower canvas is both created and activated last, which leaves its sort order as the reason
  // it lies below.
  e.activate(low);
  tap(px(GetParam().tap.x, GetParam().tap.y));
  EXPECT_EQ(clicked, GetParam().clicked);
}

// In the first two cases a spans 50 to 150 and b 100 to 200, so x = 125 hits both and x = 60 only
// a. The panel cases differ in parentage: menu has no button above it in the hierarchy, so the
// touch ends there, while cover is a child of skill and hands the touch up to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Clicks,
    ::testing::Values(
        ClickCase{"later sibling on top",
                  {{"a", Kind::Button, 100, 100, 100, 100}, {"b", Kind::Button, 150, 100, 100, 100}},
                  {125, 100},
                  {"b"}},
        ClickCase{"outside the overlap the lower one",
                  {{"a", Kind::Button, 100, 100, 100, 100}, {"b", Kind::Button, 150, 100, 100, 100}},
                  {60, 100},
                  {"a"}},
        ClickCase{"a child lies over its parent",
                  {{"a", Kind::Button, 100, 100, 200, 200}, {"kid", Kind::Button, 50, 50, 40, 40, "a"}},
                  {50, 50},
                  {"kid"}},
        ClickCase{"a panel shields the button under it",
                  {{"a", Kind::Button, 100, 100, 100, 100}, {"menu", Kind::Panel, 100, 100, 300, 300}},
                  {100, 100},
                  {}},
        ClickCase{"a disabled button on top swallows the touch",
                  {{"a", Kind::Button, 100, 100, 100, 100}, {"off", Kind::Disabled, 100, 100, 100, 100}},
                  {100, 100},
                  {}},
        ClickCase{"an inactive button is not there",
                  {{"a", Kind::Button, 100, 100, 100, 100}, {"gone", Kind::Inactive, 100, 100, 100, 100}},
                  {100, 100},
                  {"a"}},
        ClickCase{"a canvas sorted lower lies below, made later or not",
                  {{"a", Kind::Button, 100, 100, 100, 100},
                   {"under", Kind::Button, 100, 100, 100, 100, nullptr, 1}},
                  {100, 100},
                  {"a"}},
        ClickCase{
            "a cover image passes the touch to its button",
            {{"skill", Kind::Button, 100, 100, 100, 100}, {"cover", Kind::Panel, 50, 50, 100, 100, "skill"}},
            {100, 100},
            {"skill"}},
        ClickCase{"nothing there", {{"a", Kind::Button, 100, 100, 100, 100}}, {400, 400}, {}}));

class ButtonPress : public uitest::UITest {
 protected:
  void SetUp() override {
    // This override replaces the base one, so it must call it first to have the canvas ready for
    // box.
    UITest::SetUp();
    eng::SceneObject& o = box("b", 200, 200, 100, 100);
    button = &o.add<eng::Button>([this] { ++clicks; });
    e.activate(o);
  }
  eng::Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonPress, ClicksOnReleaseOverItAndShowsPressedMeanwhile) {
  eng::Input::touchBegin(0, px(200, 200));
  step();
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(button->tint(), button->pressedColor);
  EXPECT_EQ(clicks, 0);
  step(3);
  EXPECT_EQ(clicks, 0);
  // The button spans 150 to 250 on both axes, so this release is off the starting point but still
  // inside. A click needs the same button, not the same spot.
  eng::Input::touchEnd(0, px(210, 190));
  step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());
}

// Covers both halves of the rule: a press that begins on the button and ends outside, then one
// that begins outside and ends on it. Sliding off already drops the pressed look before the finger
// lifts.
TEST_F(ButtonPress, ReleasingElsewhereOrStartingElsewhereDoesNotClick) {
  eng::Input::touchBegin(0, px(200, 200));
  step();
  eng::Input::touchMove(0, px(400, 400));
  step();
  EXPECT_FALSE(button->pressed());
  eng::Input::touchEnd(0, px(400, 400));
  step();
  eng::Input::touchBegin(0, px(400, 400));
  step();
  eng::Input::touchEnd(0, px(200, 200));
  step();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonPress, TapWithinOneFrameMouseAndHotkeyAllClick) {
  eng::Input::touchBegin(0, px(200, 200));
  // Begin and end arrive before the same step, so the button must handle both within one frame and
  // not lose the short tap.
  eng::Input::touchEnd(0, px(200, 200));
  step();
  EXPECT_EQ(clicks, 1);
  button->hotkey = eng::Key::Num2;
  eng::Input::pressKey(eng::Key::Num2);
  // The key is never released, so the second frame sees it still down and must not click again.
  step(2);
  EXPECT_EQ(clicks, 2) << "a held key clicks once";
  button->interactable = false;
  button->click();
  EXPECT_EQ(clicks, 2);
  // Hit testing ignores interactable: the button is still found under the point, although click()
  // on it did nothing.
  EXPECT_EQ(e.system<eng::UISystem>().buttonAt(px(200, 200)), button);
}

TEST_F(ButtonPress, TwoFingersPressTwoButtonsAtOnce) {
  int other = 0;
  eng::SceneObject& o = box("b2", 600, 200, 100, 100);
  o.add<eng::Button>([&] { ++other; });
  e.activate(o);
  // Each finger has its own id and its own press. Lifting finger 2 clicks b2 alone and leaves the
  // first button held by finger 1 until that one lifts.
  eng::Input::touchBegin(1, px(200, 200));
  eng::Input::touchBegin(2, px(600, 200));
  step();
  eng::Input::touchEnd(2, px(600, 200));
  step();
  EXPECT_EQ(other, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->pressed());
  eng::Input::touchEnd(1, px(200, 200));
  step();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
