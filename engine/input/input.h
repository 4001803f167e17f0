#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"

union SDL_Event;

namespace eng {

/// The keys the game reads. Backspace serves text entry.
enum class Key : std::uint8_t {
  Left,
  Right,
  Up,
  Down,
  Escape,
  Space,
  Num1,
  Num2,
  Num3,
  F11,
  Enter,
  Backspace,
  Count
};

/// Phase of a touch as seen in the current frame.
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

/// One finger (or the mouse) as seen in the current frame. Positions are screen pixels, x from the
/// left, y from the top.
struct Touch {
  int fingerId = 0;  ///< 0 is the mouse; fingers get 1, 2, ... in order of first contact
  Vec2 position;
  Vec2 deltaPosition;  ///< movement since the previous frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

/// Keyboard, touch and mouse state for the frame loop, as class-level state.
///
/// Frames: an event (from SDL or injected) that arrives between two engine steps is seen by the next
/// step, and only by it for the per-frame states (keyDown, a touch's Began/Moved/Ended phase, typed
/// text): the states age by themselves as the engine's frame counter advances, so neither the app
/// loop nor a test has to remember to clear them. Without an engine, beginFrame() advances the
/// input's own frame instead. A touch that began and ended before the same frame shows as Ended,
/// with began() still true for that frame (a quick tap is not lost).
///
/// Main thread only.
class Input {
 public:
  /// Held down now.
  static bool keyHeld(Key k);
  /// Went down in this frame.
  static bool keyDown(Key k);
  /// Went up in this frame.
  static bool keyUp(Key k);
  /// The device back key (Escape) went down in this frame.
  static bool backPressed() { return keyDown(Key::Escape); }

  /// Touches visible in this frame: the ones down, plus the ones that ended in it.
  static int touchCount();
  /// Touch i of this frame, 0 <= i < touchCount(), in order of first contact.
  static Touch touch(int i);
  /// True when touch i began in this frame (also for a tap that began and ended in it).
  static bool touchBeganThisFrame(int i);

  /// Text typed in this frame (UTF-8), for input fields.
  static const std::string& textTyped();
  /// Mouse wheel movement in this frame, in notches (positive: away from the user).
  static float scrollDelta();
  /// Where the mouse pointer was last seen over the window (pixels), pressed or not: hover looks.
  /// pointerKnown() is false until it moves over the window and after it leaves it.
  static bool pointerKnown();
  static Vec2 pointerPosition();

  /// Window size in pixels (updated from window events; 1280x720 until told otherwise).
  static int screenWidth() { return screenW_; }
  static int screenHeight() { return screenH_; }
  static void setScreenSize(int w, int h);

  /// True on a desktop build unless touch mode was asked for (--touch).
  static bool isDesktop() { return !touchMode_; }
  static void setTouchMode(bool touch) { touchMode_ = touch; }

  /// The window has the keyboard focus and is not minimised (always true without a window).
  static bool windowFocused();
  /// The window is minimised.
  static bool windowMinimized();
  /// The window lost the focus or was minimised in this frame (seen once, like keyDown).
  static bool focusLost();

  /// Feeds one SDL event: keys, mouse (as touch 0), fingers, text, wheel, window size and focus.
  static void handleEvent(const SDL_Event& e);
  /// Polls every pending SDL event, feeds it to handleEvent and then to `forward` (renderer, app).
  /// Returns false once the user asked to quit (window closed). Needs SDL's video subsystem.
  static bool pumpEvents(const std::function<void(const SDL_Event&)>& forward = {});

  /// Starts a new input frame when no engine is running (tests of the input alone).
  static void beginFrame();

  // ---- injection, for tests and the autoplay controller ----
  static void pressKey(Key k);
  static void releaseKey(Key k);
  /// Touch positions in screen pixels. fingerId 0 is the mouse.
  static void touchBegin(int fingerId, Vec2 position);
  static void touchMove(int fingerId, Vec2 position);
  static void touchEnd(int fingerId, Vec2 position);
  static void touchEnd(int fingerId);
  static void typeText(const std::string& utf8);
  static void scroll(float notches);
  /// The window lost the focus (false) or has it back (true); `minimized` tells a minimised window.
  static void setWindowFocus(bool focused, bool minimized = false);
  /// Moves the mouse pointer without pressing (hover).
  static void movePointer(Vec2 position);
  /// Forgets every key, touch and typed text; restores the screen size, desktop mode and focus.
  static void reset();

 private:
  // The rest of the state lives in input.cpp.
  static inline int screenW_ = 1280, screenH_ = 720;
  static inline bool touchMode_ = false;
};

}  // namespace eng
