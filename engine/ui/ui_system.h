#pragma once
#include <SDL.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/viewport.h"
#include "engine/ui/ui_draw_context.h"
#include "engine/ui/ui_tree.h"

namespace eng {

class Button;
class Canvas;
class InputField;
class ScrollView;

/// Runs the screen-space UI: once per frame (at the frame's end) it hands touches, clicks, wheel,
/// hotkeys and typing to the widgets, and it draws every active canvas through the renderer's
/// overlay after the world. Canvases register themselves; obtain it with engine.system<UISystem>().
/// Works without a window: layout and input use the size Input reports.
class UISystem : public System {
 public:
  explicit UISystem(Engine& e);

  /// A touch that moves farther than this (pixels) inside a scroll view scrolls it instead of
  /// pressing the button under it.
  float dragThreshold = 12;

  /// Dispatches this frame's input to the widgets.
  void frameEnd() override;
  /// Draws every canvas; the renderer calls it through its overlay.
  void draw(SDL_Renderer* sdl, const Viewport& vp);
  /// Before the world is drawn: lets each widget start work for its draw (see Widget::prepare).
  void prepare(SDL_Renderer* sdl, const Viewport& vp);

  /// The button a touch at this screen pixel would press now (nullptr if none or shielded).
  Button* buttonAt(Vec2 pixel);
  /// True when touch i of this frame (Input::touch) came down on a button: it belongs to the UI
  /// for as long as it stays down, wherever it moves, so game code reading touches skips it. Right
  /// in the frame the touch began too, before this system's frame end has seen it.
  bool touchOnControl(int i);

  /// The input field that has the keyboard, if any.
  InputField* focus() const;
  /// Moves the keyboard to `f` (nullptr: to nothing), ending the previous field's edit.
  void setFocus(InputField* f);

  void addCanvas(Canvas& c);
  void removeCanvas(Canvas& c);

 private:
  struct Hit {
    Rect rect;  // reference units, already clipped
    Button* button;
    ScrollView* scroll;
  };
  struct Press {
    bool used = false;
    int finger = 0;
    ObjRef buttonObj, scrollObj;
    Button* button = nullptr;
    ScrollView* scroll = nullptr;
    Vec2 start;
    bool dragging = false;
  };

  void sortCanvases();
  void collect();
  UITree& treeOf(Canvas& c);
  void collectTree(const UITree& t, int node, const Rect& parent, const Rect& clip, Button* button,
                   ScrollView* scroll);
  void drawTree(const UITree& t, int node, const Rect& parent, const Rect& clip);
  void prepareTree(const UITree& t, int node, const Rect& parent);
  void setUpContext(SDL_Renderer* sdl, const Viewport& vp);
  const Hit* hitAt(Vec2 canvasPoint) const;
  Press* pressFor(int finger);

  Engine& engine_;
  std::vector<Canvas*> canvases_;  // creation order
  std::vector<Canvas*> sorted_;
  std::uint64_t nextSerial_ = 1;
  std::vector<Hit> hits_;
  std::vector<Button*> buttons_;
  Press presses_[10];
  ObjRef focusObj_;
  InputField* focus_ = nullptr;
  UIDrawContext ctx_;
};

}  // namespace eng
