/*
 * Turns SDL events, or direct calls such as pressKey() and touchBegin(), into input state that
 * game code queries frame by frame. Changes are stamped with the number of the coming frame, and
 * queries compare the stamp with the current one. One-frame facts such as keyDown(), typed text
 * and scroll therefore expire by themselves, with no clearing step. now() supplies the frame
 * number and forgets the old state when the counter goes back. The left mouse button is tracked as
 * finger 0, so mouse and touch share the same slots.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include "engine/core/engine.h"

namespace eng {

namespace {
int keyIndex(Key k) { return static_cast<int>(k); }

// Returns false and leaves `out` unset for keys that have no mapping.
bool mapKey(SDL_Keycode sym, Key& out) {
  switch (sym) {
    case SDLK_LEFT:
      out = Key::Left;
      return true;
    case SDLK_RIGHT:
      out = Key::Right;
      return true;
    case SDLK_UP:
      out = Key::Up;
      return true;
    case SDLK_DOWN:
      out = Key::Down;
      return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      out = Key::Escape;
      return true;  // the phone's back key
    case SDLK_SPACE:
      out = Key::Space;
      return true;
    case SDLK_1:
    case SDLK_KP_1:
      out = Key::Num1;
      return true;
    case SDLK_2:
    case SDLK_KP_2:
      out = Key::Num2;
      return true;
    case SDLK_3:
    case SDLK_KP_3:
      out = Key::Num3;
      return true;
    case SDLK_F11:
      out = Key::F11;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      out = Key::Enter;
      return true;
    case SDLK_BACKSPACE:
      out = Key::Backspace;
      return true;
    default:
      return false;
  }
}

// Separate stamps keep a quick tap visible. Pressed and released during frame 41, a key has both
// stamps at 42: in frame 42 keyDown() and keyUp() are true, while keyHeld() is false.
struct KeyState {
  bool held = false;
  std::uint64_t downFrame = 0, upFrame = 0;  // frame in which the change is seen; 0 = never
};

// One contact. An endedFrame of 0 means still down; fingerId 0 is the mouse, and SDL fingers are
// numbered from 1.
struct TouchSlot {
  int fingerId = 0;
  std::int64_t sdlFinger = 0;
  Vec2 position, framePosition;  // framePosition: where it was when its latest moving frame began
  std::uint64_t beganFrame = 0, movedFrame = 0, endedFrame = 0, posFrame = 0;
};

constexpr int kMaxTouches = 10;

KeyState g_keys[static_cast<int>(Key::Count)]{};
TouchSlot g_touches[kMaxTouches]{};
int g_touchSlots = 0;  // g_touches[0, g_touchSlots) in use, in order of first contact
std::string g_text;
std::uint64_t g_textFrame = 0;
float g_scroll = 0;
std::uint64_t g_scrollFrame = 0;
Vec2 g_pointer{};
bool g_pointerKnown = false;
// The latest frame number now() has returned, kept to notice a counter that goes back.
std::uint64_t g_lastNow = 0;
bool g_focused = true, g_minimized = false;
std::uint64_t g_focusLostFrame = 0;
// Stands in for the engine's frame counter while there is no engine; advanced by beginFrame().
std::uint64_t g_ownFrame = 0;

std::uint64_t now() {
  const std::uint64_t n = Engine::hasCurrent() ? Engine::current().time.frameCount : g_ownFrame;
  if (n < g_lastNow) {
    // The frame counter went back: a new engine (a new test, a restarted session). Stamps from the
    // old one would otherwise fire again when the new counter reaches them.
    const int w = Input::screenWidth(), h = Input::screenHeight();
    // reset() also puts the screen size and touch mode back to defaults. Those don't depend on the
    // engine's counter, so they are saved and restored around it.
    const bool touch = !Input::isDesktop();
    Input::reset();
    Input::setScreenSize(w, h);
    Input::setTouchMode(touch);
  }
  g_lastNow = n;
  return n;
}

// The frame in which a change arriving now will be seen, so that all code in that frame gets the
// same answer.
std::uint64_t next() { return now() + 1; }

}  // namespace

void Input::beginFrame() {
  if (!Engine::hasCurrent()) ++g_ownFrame;
}

// ---------------------------------------------------------------- keys

bool Input::keyHeld(Key k) {
  // Called for its side effect: it forgets keys held under an earlier engine.
  now();
  return g_keys[keyIndex(k)].held;
}

bool Input::keyDown(Key k) {
  const std::uint64_t n = now();
  // A stamp of 0 means never, so without the test for 0 all untouched keys would count as pressed
  // before the first frame.
  return n != 0 && g_keys[keyIndex(k)].downFrame == n;
}

bool Input::keyUp(Key k) {
  const std::uint64_t n = now();
  return n != 0 && g_keys[keyIndex(k)].upFrame == n;
}

void Input::pressKey(Key k) {
  const std::uint64_t f = next();  // first: it may forget an old engine's state
  KeyState& s = g_keys[keyIndex(k)];
  // A second press while held keeps the first downFrame and doesn't fire keyDown() again.
  if (s.held) return;
  s.held = true;
  s.downFrame = f;
}

void Input::releaseKey(Key k) {
  const std::uint64_t f = next();
  KeyState& s = g_keys[keyIndex(k)];
  if (!s.held) return;
  s.held = false;
  s.upFrame = f;
}

// ---------------------------------------------------------------- touches

namespace {
// A touch begun during frame 10 and ended during frame 12 has stamps 11 and 13: it is visible in
// frames 11, 12 and 13, the last one as Ended.
bool visible(const TouchSlot& t) {
  const std::uint64_t n = now();
  return t.beganFrame <= n && (t.endedFrame == 0 || t.endedFrame >= n);
}

// `i` counts visible slots only, since the && skips the decrement for others. An index can mean
// another finger in the next frame; fingerId is what identifies a touch.
const TouchSlot* visibleSlot(int i) {
  for (int s = 0; s < g_touchSlots; ++s)
    if (visible(g_touches[s]) && i-- == 0) return &g_touches[s];
  return nullptr;
}

}  // namespace

int Input::touchCount() {
  int c = 0;
  for (int s = 0; s < g_touchSlots; ++s) c += visible(g_touches[s]) ? 1 : 0;
  return c;
}

Touch Input::touch(int i) {
  const TouchSlot* t = visibleSlot(i);
  if (!t) return {};
  const std::uint64_t n = now();
  Touch out;
  out.fingerId = t->fingerId;
  out.position = t->position;
  // Zero unless the position was stamped for this frame; an older framePosition would repeat an
  // old movement.
  out.deltaPosition = t->posFrame == n ? t->position - t->framePosition : Vec2{};
  // Ended wins over Began, so a tap that starts and ends within one frame reports Ended.
  // touchBeganThisFrame() still reports its start.
  if (t->endedFrame == n)
    out.phase = TouchPhase::Ended;
  else if (t->beganFrame == n)
    out.phase = TouchPhase::Began;
  else if (t->movedFrame == n)
    out.phase = TouchPhase::Moved;
  else
    out.phase = TouchPhase::Stationary;
  return out;
}

bool Input::touchBeganThisFrame(int i) {
  const TouchSlot* t = visibleSlot(i);
  return t && t->beganFrame == now();
}

namespace {
// Removes touches whose last visible frame has come, keeping the order of the rest. Slots shift
// down, so a TouchSlot pointer taken earlier may then refer to another touch.
void dropStale() {
  const std::uint64_t n = now();
  int w = 0;
  for (int s = 0; s < g_touchSlots; ++s) {
    const TouchSlot& t = g_touches[s];
    if (t.endedFrame != 0 && t.endedFrame <= n) continue;
    g_touches[w++] = t;
  }
  g_touchSlots = w;
}

// Skips ended slots, because a finger number can be in use again while its previous touch is still
// shown as Ended.
TouchSlot* findDown(int fingerId) {
  for (int s = 0; s < g_touchSlots; ++s)
    if (g_touches[s].endedFrame == 0 && g_touches[s].fingerId == fingerId) return &g_touches[s];
  return nullptr;
}

// The fingerId test leaves out the mouse, whose sdlFinger of -1 could equal a real SDL id.
TouchSlot* findDownSdl(std::int64_t sdlFinger) {
  for (int s = 0; s < g_touchSlots; ++s)
    if (g_touches[s].endedFrame == 0 && g_touches[s].fingerId != 0 && g_touches[s].sdlFinger == sdlFinger)
      return &g_touches[s];
  return nullptr;
}

void moveSlot(TouchSlot& t, Vec2 p) {
  const std::uint64_t f = next();
  // Only the first move for a frame saves the starting point. From x = 100, moves to 110 and then
  // 130 before the same frame give a delta of 30, not 20.
  if (t.posFrame != f) {
    t.framePosition = t.position;
    t.posFrame = f;
  }
  t.position = p;
  t.movedFrame = f;
}

void endSlot(TouchSlot& t, Vec2 p) {
  // Goes through moveSlot() so that the last stretch before the release counts in deltaPosition.
  moveSlot(t, p);
  t.endedFrame = next();
}

void beginSlot(int fingerId, std::int64_t sdlFinger, Vec2 p) {
  dropStale();
  if (TouchSlot* old = findDown(fingerId)) endSlot(*old, old->position);  // a lost release
  // With all slots taken the contact is ignored, and its later moves and release find no slot.
  if (g_touchSlots == kMaxTouches) return;
  TouchSlot& t = g_touches[g_touchSlots++];
  t = {};
  t.fingerId = fingerId;
  t.sdlFinger = sdlFinger;
  t.position = t.framePosition = p;
  // Stamping posFrame too makes moves that arrive before the touch is first seen count from `p`.
  t.beganFrame = t.posFrame = next();
}

}  // namespace

void Input::touchBegin(int fingerId, Vec2 position) { beginSlot(fingerId, fingerId, position); }

void Input::touchMove(int fingerId, Vec2 position) {
  if (TouchSlot* t = findDown(fingerId)) moveSlot(*t, position);
}

void Input::touchEnd(int fingerId, Vec2 position) {
  if (TouchSlot* t = findDown(fingerId)) endSlot(*t, position);
}

void Input::touchEnd(int fingerId) {
  if (TouchSlot* t = findDown(fingerId)) endSlot(*t, t->position);
}

// ---------------------------------------------------------------- text, wheel, screen

const std::string& Input::textTyped() {
  static const std::string kNone;
  return g_textFrame == now() && now() != 0 ? g_text : kNone;
}

void Input::typeText(const std::string& utf8) {
  // The first text for a new frame replaces the old; more text for the same frame is appended, so
  // "h" then "i" reads as "hi".
  if (g_textFrame != next()) {
    g_text.clear();
    g_textFrame = next();
  }
  g_text += utf8;
}

float Input::scrollDelta() { return g_scrollFrame == now() && now() != 0 ? g_scroll : 0.0f; }

void Input::scroll(float notches) {
  // Adds up like typed text: 1 and 0.5 notches before the same frame give 1.5.
  if (g_scrollFrame != next()) {
    g_scroll = 0;
    g_scrollFrame = next();
  }
  g_scroll += notches;
}

bool Input::windowFocused() { return g_focused && !g_minimized; }

bool Input::windowMinimized() { return g_minimized; }

bool Input::focusLost() {
  const std::uint64_t n = now();
  return n != 0 && g_focusLostFrame == n;
}

void Input::setWindowFocus(bool focused, bool minimized) {
  // Taken first, because it may reset the focus flags that are read next.
  const std::uint64_t f = next();
  const bool wasFocused = windowFocused();
  g_focused = focused;
  g_minimized = minimized;
  // Stamped only on the change from focused to not. A minimise followed by a focus loss counts
  // once.
  if (wasFocused && !windowFocused()) g_focusLostFrame = f;
}

void Input::setScreenSize(int w, int h) {
  // Never below 1, so dividing by the size stays defined.
  screenW_ = w > 0 ? w : 1;
  screenH_ = h > 0 ? h : 1;
}

bool Input::pointerKnown() { return g_pointerKnown; }
Vec2 Input::pointerPosition() { return g_pointer; }
void Input::movePointer(Vec2 position) {
  g_pointer = position;
  g_pointerKnown = true;
}

// Leaves g_ownFrame running. With g_lastNow at 0, no counter value can look like a step back, so
// the next now() doesn't reset again.
void Input::reset() {
  g_pointerKnown = false;
  for (auto& k : g_keys) k = {};
  // Enough to forget all touches, as beginSlot() clears a slot before using it.
  g_touchSlots = 0;
  g_text.clear();
  g_textFrame = 0;
  g_scroll = 0;
  g_scrollFrame = 0;
  screenW_ = 1280;
  screenH_ = 720;
  touchMode_ = false;
  g_lastNow = 0;
  g_focused = true;
  g_minimized = false;
  g_focusLostFrame = 0;
}

// ---------------------------------------------------------------- SDL

void Input::handleEvent(const SDL_Event& e) {
  Key k;
  switch (e.type) {
    case SDL_KEYDOWN:
      // pressKey() ignores repeats of a held key, but after a reset the key is no longer marked
      // held and a repeat would pass for a new press.
      if (mapKey(e.key.keysym.sym, k) && !e.key.repeat) pressKey(k);
      break;
    case SDL_KEYUP:
      if (mapKey(e.key.keysym.sym, k)) releaseKey(k);
      break;
    // SDL also reports each finger as a mouse event (SDL_TOUCH_MOUSEID); the finger events carry
    // it already, so those copies are skipped.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        beginSlot(0, -1, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        movePointer({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      // A drag: the mouse moves a touch only while its button holds finger 0 down.
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        if (TouchSlot* t = findDown(0))
          moveSlot(*t, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        if (TouchSlot* t = findDown(0))
          endSlot(*t, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEWHEEL:
      scroll(e.wheel.preciseY);
      break;
    case SDL_FINGERDOWN: {
      // The lowest finger number not in use, as phones number their touches.
      int id = 1;
      // Starts over after each match, because an earlier slot may hold the next number. With slots
      // holding 2 and 1, the first pass raises id to 2, the second to 3, and the third finds it
      // free.
      for (bool taken = true; taken;) {
        taken = false;
        for (int s = 0; s < g_touchSlots; ++s)
          if (g_touches[s].endedFrame == 0 && g_touches[s].fingerId == id) {
            taken = true;
            ++id;
          }
      }
      // SDL gives finger positions as fractions of the window: 0.5 at a width of 1280 becomes 640
      // pixels.
      beginSlot(id, static_cast<std::int64_t>(e.tfinger.fingerId),
                {e.tfinger.x * static_cast<float>(screenW_), e.tfinger.y * static_cast<float>(screenH_)});
      break;
    }
    case SDL_FINGERMOTION:
      if (TouchSlot* t = findDownSdl(static_cast<std::int64_t>(e.tfinger.fingerId)))
        moveSlot(*t,
                 {e.tfinger.x * static_cast<float>(screenW_), e.tfinger.y * static_cast<float>(screenH_)});
      break;
    case SDL_FINGERUP:
      if (TouchSlot* t = findDownSdl(static_cast<std::int64_t>(e.tfinger.fingerId)))
        endSlot(*t, {e.tfinger.x * static_cast<float>(screenW_), e.tfinger.y * static_cast<float>(screenH_)});
      break;
    case SDL_TEXTINPUT:
      typeText(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        setWindowFocus(false, g_minimized);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        // Gaining focus also clears the minimised flag, so windowFocused() is true without waiting
        // for a restore event.
        setWindowFocus(true, false);
      } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        setWindowFocus(g_focused, true);
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
        setWindowFocus(g_focused, false);
      }
      // A second, separate test of the same event: focus, minimise and restore events also reach
      // the last branch and refresh the size.
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
        // g_pointer keeps its last position; only pointerKnown() tells that it is out of date.
        g_pointerKnown = false;
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        setScreenSize(e.window.data1, e.window.data2);
      } else if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
        // The first events of a new window (shown, exposed) carry no size: ask for it.
        int width = 0, height = 0;
        SDL_GetWindowSize(w, &width, &height);
        setScreenSize(width, height);
      }
      break;
    default:
      break;
  }
}

bool Input::pumpEvents(const std::function<void(const SDL_Event&)>& forward) {
  bool keepRunning = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The loop goes on after a quit, so the queue is emptied and `forward` sees the quit event
    // too.
    if (e.type == SDL_QUIT) keepRunning = false;
    handleEvent(e);
    if (forward) forward(e);
  }
  return keepRunning;
}

}  // namespace eng
