/*
 * Feeds the static Input state through direct calls and hand-built SDL events, runs an engine for
 * a frame and checks what that frame reports. Nearly every expectation follows a step, because a
 * press, touch or focus change is seen by the next frame and not at the moment it is handed in.
 * Input is shared by the whole process, so the fixture resets it around its tests, and the one
 * test without the fixture does so itself.
 */
#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"

namespace {

using eng::Input;
using eng::Key;
using eng::TouchPhase;

// Input outlives a test, so a key or finger left down by one would reach the next without these
// resets. The engine is new for each test, as gtest builds a fresh fixture every time.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::reset(); }
  void TearDown() override { Input::reset(); }
  void step() { engine.step(1 / 60.f); }
  eng::Engine engine;
};

// Passing SDL_TOUCH_MOUSEID as which imitates the mouse event SDL makes from a finger; the default
// 0 stands for a real mouse.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST_F(InputTest, KeyDownLastsOneFrameWhileHeldLastsUntilRelease) {
  struct Frame {
    void (*before)();
    bool held, down, up;
  };
  // Each row acts before its step and lists what that frame must report: the press gives held and
  // down once, then held alone, and the release gives up for a single frame.
  const Frame frames[] = {
      {[] { Input::pressKey(Key::Left); }, true, true, false},
      {[] {}, true, false, false},
      {[] {}, true, false, false},
      {[] { Input::releaseKey(Key::Left); }, false, false, true},
      {[] {}, false, false, false},
  };
  int i = 0;
  for (const Frame& f : frames) {
    f.before();
    step();
    EXPECT_EQ(Input::keyHeld(Key::Left), f.held) << "frame " << i;
    EXPECT_EQ(Input::keyDown(Key::Left), f.down) << "frame " << i;
    EXPECT_EQ(Input::keyUp(Key::Left), f.up) << "frame " << i;
    EXPECT_FALSE(Input::keyHeld(Key::Right));
    ++i;
  }
}

TEST_F(InputTest, SdlKeysMapAndRepeatsDoNotPressAgain) {
  Input::handleEvent(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  step();
  EXPECT_TRUE(Input::backPressed());
  Input::handleEvent(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true));  // auto-repeat while held
  step();
  EXPECT_FALSE(Input::backPressed());
  EXPECT_TRUE(Input::keyHeld(Key::Escape));
  // Both events come before one step, so a single frame has to show the new press and the release.
  // Keypad 2 is reported as Num2.
  Input::handleEvent(keyEvent(SDL_KEYDOWN, SDLK_KP_2));
  Input::handleEvent(keyEvent(SDL_KEYUP, SDLK_ESCAPE));
  step();
  EXPECT_TRUE(Input::keyDown(Key::Num2));
  EXPECT_FALSE(Input::keyHeld(Key::Escape));
}

TEST_F(InputTest, MouseActsAsOneTouchThroughItsPhases) {
  Input::handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touch(0).fingerId, 0);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::touch(0).position, (eng::Vec2{100, 200}));

  step();
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);

  // Two motions fall within one frame, and the delta must span both: from (100, 200) to (130, 180)
  // is (30, -20), not the last move's (20, -10).
  Input::handleEvent(mouseMotion(110, 190));
  Input::handleEvent(mouseMotion(130, 180));
  step();
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::touch(0).deltaPosition, (eng::Vec2{30, -20}));

  Input::handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 130, 180));
  step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
  // An ended touch stays listed for the frame that reports its end and is gone one step later.
  step();
  EXPECT_EQ(Input::touchCount(), 0);

  // Motion with no button down is not a touch.
  Input::handleEvent(mouseMotion(5, 5));
  step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingersBecomeTouchesAndTheirMouseCopiesAreIgnored) {
  Input::setScreenSize(1000, 500);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 77;
  // Finger coordinates are fractions of the screen: 0.25 of 1000 and 0.5 of 500 give (250, 250),
  // the very point of the mouse copy below.
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.5f;
  Input::handleEvent(f);
  Input::handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 250, 250, SDL_TOUCH_MOUSEID));
  step();
  ASSERT_EQ(Input::touchCount(), 1);
  // SDL's finger id 77 is not passed on; the touch reports 1, where the mouse touch reports 0.
  EXPECT_EQ(Input::touch(0).fingerId, 1);
  EXPECT_EQ(Input::touch(0).position, (eng::Vec2{250, 250}));
  f.type = SDL_FINGERUP;
  Input::handleEvent(f);
  step();
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, TapBetweenTwoFramesIsNotLost) {
  Input::touchBegin(3, {10, 10});
  Input::touchEnd(3);
  step();
  ASSERT_EQ(Input::touchCount(), 1);
  // The phase can show only the end, so touchBeganThisFrame has to carry the beginning of the same
  // tap.
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::touchBeganThisFrame(0));
}

TEST_F(InputTest, TypedTextBelongsToOneFrame) {
  Input::typeText("ab");
  Input::typeText("c");
  step();
  EXPECT_EQ(Input::textTyped(), "abc");
  step();
  EXPECT_EQ(Input::textTyped(), "");
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = 0;  // no such window: the size is left alone
  return e;
}

TEST_F(InputTest, FocusLossIsSeenOnceAndMinimisingCountsAsLeaving) {
  struct Case {
    const char* what;
    std::vector<Uint8> events;
    bool lost, focused, minimized;
  };
  const Case cases[] = {
      {"switched away", {SDL_WINDOWEVENT_FOCUS_LOST}, true, false, false},
      {"minimised, focus kept", {SDL_WINDOWEVENT_MINIMIZED}, true, false, true},
      {"minimised then focus lost: one loss",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST},
       true,
       false,
       true},
      {"away and back before the frame",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
       true,
       true,
       false},
      {"restored but not yet focused",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
       true,
       false,
       false},
      {"a resize is no loss", {SDL_WINDOWEVENT_SIZE_CHANGED}, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Input::reset();
    // A quiet frame after the reset gives each case the same start.
    step();
    for (Uint8 ev : c.events) Input::handleEvent(windowEvent(ev));
    EXPECT_FALSE(Input::focusLost()) << "seen by the next frame, not this one";
    step();
    // Losing and regaining focus before the frame leaves windowFocused true, yet the loss is still
    // reported, so comparing the state at the two frame ends would not be enough.
    EXPECT_EQ(Input::focusLost(), c.lost);
    EXPECT_EQ(Input::windowFocused(), c.focused);
    EXPECT_EQ(Input::windowMinimized(), c.minimized);
    step();
    EXPECT_FALSE(Input::focusLost()) << "only in one frame";
  }
}

TEST(InputEngines, ANewEngineDoesNotSeeTheOldOnesPresses) {
  Input::reset();
  {
    eng::Engine e;
    for (int i = 0; i < 5; ++i) e.step(1 / 60.f);
    Input::pressKey(Key::Space);  // seen in frame 6, which this engine never runs
  }
  eng::Engine e;
  // Six frames take the new engine to the frame number at which the old press was due, where a
  // leftover one would show.
  for (int i = 0; i < 6; ++i) {
    e.step(1 / 60.f);
    EXPECT_FALSE(Input::keyDown(Key::Space)) << "frame " << i + 1;
  }
  Input::pressKey(Key::Space);  // while the new engine runs the same press is seen
  e.step(1 / 60.f);
  EXPECT_TRUE(Input::keyDown(Key::Space));
  Input::reset();
}

}  // namespace
