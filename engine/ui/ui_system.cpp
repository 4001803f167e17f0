/*
 * Walks the object trees of the active canvases to route input and to draw. frameEnd() first calls
 * collect(), which lays widgets out and lists hit rectangles in drawing order; touches, wheel,
 * hotkeys and typing are then served from those lists, in that order. A touch keeps its button and
 * scroll view in a Press from start to release. prepare() and draw() repeat the walk for the
 * renderer, sharing the cached trees and ctx_. Widgets are held as raw pointers, with object
 * handles beside those that outlive a frame.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget.h"

namespace eng {

UISystem::UISystem(Engine& e) : engine_(e) {
  canvases_.reserve(8);
  sorted_.reserve(8);
  hits_.reserve(256);
  buttons_.reserve(64);
  ctx_.vertices.reserve(64);
  ctx_.indices.reserve(192);
  // Both callbacks capture this, so the system must live for as long as the renderer can call
  // them.
  e.system<Renderer>().addOverlay([this](SDL_Renderer* r, const Viewport& vp) { draw(r, vp); },
                                  [this](SDL_Renderer* r, const Viewport& vp) { prepare(r, vp); });
}

void UISystem::addCanvas(Canvas& c) {
  if (c.system_) return;
  c.system_ = this;
  // Breaks ties between canvases of equal sortOrder: the later one draws on top. Removing a canvas
  // and adding it again gives it a new, higher serial.
  c.serial_ = nextSerial_++;
  canvases_.push_back(&c);
}

void UISystem::removeCanvas(Canvas& c) {
  if (c.system_ != this) return;
  c.system_ = nullptr;
  std::erase(canvases_, &c);
}

// focus_ may dangle once its object is gone, so it is handed out only while the handle still
// resolves.
InputField* UISystem::focus() const { return focusObj_.get() ? focus_ : nullptr; }

void UISystem::setFocus(InputField* f) {
  InputField* old = focus();
  // Replaced before the old edit ends: the old field's endEdit() clears the focus if it still
  // finds itself there, which would wipe out the new field.
  focus_ = f;
  focusObj_ = f ? f->object().ref() : ObjRef{};
  if (old && old != f) old->endEdit(true);
}

void UISystem::sortCanvases() {
  sorted_.clear();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled()) sorted_.push_back(c);
  std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->serial_ < b->serial_;
  });
}

// ---------------------------------------------------------------- input

UITree& UISystem::treeOf(Canvas& c) {
  UITree& t = c.tree_;
  // The tree is rebuilt only when the object's version has moved on, so a change of structure has
  // to change treeVersion() to be noticed here.
  if (!t.built || t.version != c.object().treeVersion()) t.build(c.object());
  return t;
}

// Nodes lie parent first, and end is the index just past a node's subtree, so stepping from end to
// end visits the direct children. button and scroll are passed by value: a find holds for the node
// and its descendants but not for its siblings. That is how a touch on a label inside a button
// reaches the button.
void UISystem::collectTree(const UITree& t, int i, const Rect& parent, const Rect& clip, Button* button,
                           ScrollView* scroll) {
  const UITree::Node& n = t.nodes[static_cast<size_t>(i)];
  const Rect r = n.rt ? n.rt->computeRect(parent) : parent;
  bool catches = false;
  for (int k = n.firstWidget; k < n.firstWidget + n.widgetCount; ++k) {
    const UITree::WidgetRef& w = t.widgets[static_cast<size_t>(k)];
    if (!w.widget->enabled()) continue;
    // Must run before the children are visited, because ScrollView::layout() sets the anchors from
    // which its content's rectangle is computed.
    w.widget->layout(r);
    if (w.button) {
      button = w.button;
      buttons_.push_back(w.button);
    }
    if (w.scroll) scroll = w.scroll;
    catches = catches || w.widget->raycastTarget();
  }
  const Rect shown = r.intersect(clip);
  // A hit with a null button is still recorded, so a touch-catching panel shields the buttons
  // beneath it.
  if (catches && shown.w > 0 && shown.h > 0) hits_.push_back({shown, button, scroll});
  const Rect childClip = n.hasScrollView ? shown : clip;
  for (int c = i + 1; c < n.end; c = t.nodes[static_cast<size_t>(c)].end)
    if (t.nodes[static_cast<size_t>(c)].object->activeSelf()) collectTree(t, c, r, childClip, button, scroll);
}

void UISystem::collect() {
  hits_.clear();
  buttons_.clear();
  sortCanvases();
  const Rect full = Canvas::rect();
  for (Canvas* c : sorted_) collectTree(treeOf(*c), 0, full, full, nullptr, nullptr);
}

// Searches backwards because later hits are drawn on top. The result points into hits_ and does
// not survive the next collect().
const UISystem::Hit* UISystem::hitAt(Vec2 p) const {
  for (size_t i = hits_.size(); i-- > 0;)
    if (hits_[i].rect.contains(p)) return &hits_[i];
  return nullptr;
}

Button* UISystem::buttonAt(Vec2 pixel) {
  collect();
  const Hit* h = hitAt(screenToCanvas(pixel));
  return h ? h->button : nullptr;
}

bool UISystem::touchOnControl(int i) {
  const Touch t = Input::touch(i);
  // A touch that began this frame has no Press of its own until frameEnd() runs, so it is tested
  // by position; an older one is answered by what it first came down on.
  if (!Input::touchBeganThisFrame(i))
    if (const Press* p = pressFor(t.fingerId)) return p->button != nullptr;
  return buttonAt(t.position) != nullptr;
}

UISystem::Press* UISystem::pressFor(int finger) {
  for (Press& p : presses_)
    if (p.used && p.finger == finger) return &p;
  return nullptr;
}

void UISystem::frameEnd() {
  collect();
  // Cleared for all collected buttons, then set again below for those still held with the finger
  // on them.
  for (Button* b : buttons_) b->pressed_ = false;
  const float scale = Canvas::scaleFactor();

  const int n = Input::touchCount();
  for (int i = 0; i < n; ++i) {
    const Touch t = Input::touch(i);
    const Vec2 at = screenToCanvas(t.position);
    Press* pr = pressFor(t.fingerId);
    if (Input::touchBeganThisFrame(i)) {
      if (!pr)
        for (Press& p : presses_)
          if (!p.used) {
            pr = &p;
            break;
          }
      // With every slot taken, a further touch is ignored.
      if (!pr) continue;
      const Hit* h = hitAt(screenToCanvas(t.position));
      *pr = {};
      pr->used = true;
      pr->finger = t.fingerId;
      pr->button = h ? h->button : nullptr;
      pr->scroll = h ? h->scroll : nullptr;
      pr->buttonObj = pr->button ? pr->button->object().ref() : ObjRef{};
      pr->scrollObj = pr->scroll ? pr->scroll->object().ref() : ObjRef{};
      pr->start = t.position;
      // Touching the focused field itself leaves its edit open.
      if (InputField* f = focus(); f && pr->button != f) f->endEdit(true);
    }
    if (!pr) continue;
    // An earlier click handler may have destroyed the object, so the handles are checked before
    // the raw pointers are used.
    Button* b = pr->buttonObj.get() ? pr->button : nullptr;
    ScrollView* s = pr->scrollObj.get() ? pr->scroll : nullptr;
    if (s) {
      const Vec2 moved = t.position - pr->start;
      if (!pr->dragging && std::hypot(moved.x, moved.y) > dragThreshold) {
        pr->dragging = true;
        // Uses the whole movement since the start, so the distance covered below the threshold is
        // not lost; later frames add only their delta. Moving from y 300 to 280 at scale 2 scrolls
        // by 10.
        s->scrollBy(-moved.y / scale);  // the content follows the finger
      } else if (pr->dragging) {
        s->scrollBy(-t.deltaPosition.y / scale);
      }
    }
    // Once a press has become a drag it can no longer click, even if the finger returns to the
    // button.
    const Hit* over = b && !pr->dragging ? hitAt(at) : nullptr;
    const bool onIt = over && over->button == b;
    if (t.phase == TouchPhase::Ended) {
      // The slot is freed before click() runs its handler. A click needs the release to be over
      // the button where the touch began.
      pr->used = false;
      if (onIt) b->click();
    } else if (onIt) {
      b->pressed_ = true;
    }
  }
  // Presses whose touch vanished without an end (a reset, a lost window) are dropped.
  for (Press& p : presses_) {
    if (!p.used) continue;
    bool seen = false;
    for (int i = 0; i < n && !seen; ++i) seen = Input::touch(i).fingerId == p.finger;
    if (!seen) p.used = false;
  }

  // The wheel goes to the topmost hit that has a scroll view, wherever the pointer is. A positive
  // notch scrolls towards the top.
  if (const float wheel = Input::scrollDelta(); wheel != 0)
    for (size_t i = hits_.size(); i-- > 0;)
      if (hits_[i].scroll) {
        hits_[i].scroll->scrollBy(-wheel * hits_[i].scroll->wheelStep);
        break;
      }

  // buttons_ is filled before the visibility test in collectTree(), so hotkeys also reach buttons
  // scrolled out of view.
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->hotkey && Input::keyDown(*buttons_[i]->hotkey)) buttons_[i]->click();

  // Comes after the clicks, so a field focused in this frame also takes this frame's typing.
  if (InputField* f = focus()) f->takeTyping();
}

// ---------------------------------------------------------------- drawing

void UISystem::drawTree(const UITree& t, int i, const Rect& parent, const Rect& clip) {
  const UITree::Node& n = t.nodes[static_cast<size_t>(i)];
  const Rect r = n.rt ? n.rt->computeRect(parent) : parent;
  Color tint{1, 1, 1, 1};
  ScrollView* scroll = nullptr;
  const int first = n.firstWidget, last = n.firstWidget + n.widgetCount;
  // A separate pass finds the button's tint first, so that widgets listed before the button are
  // tinted too. The tint is not passed to child nodes, which start from white again.
  for (int k = first; k < last; ++k) {
    const UITree::WidgetRef& w = t.widgets[static_cast<size_t>(k)];
    if (!w.widget->enabled()) continue;
    w.widget->layout(r);
    if (w.button) tint = w.button->tint();
    if (w.scroll) scroll = w.scroll;
  }
  for (int k = first; k < last; ++k) {
    Widget* w = t.widgets[static_cast<size_t>(k)].widget;
    if (w->enabled()) w->draw(ctx_, r, tint);
  }
  Rect childClip = clip;
  if (scroll) {
    childClip = r.intersect(clip);
    const SDL_FRect f = ctx_.toPixels(childClip);
    const SDL_Rect px{static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)),
                      static_cast<int>(std::ceil(f.w)), static_cast<int>(std::ceil(f.h))};
    SDL_RenderSetClipRect(ctx_.sdl, &px);
  }
  for (int c = i + 1; c < n.end; c = t.nodes[static_cast<size_t>(c)].end)
    if (t.nodes[static_cast<size_t>(c)].object->activeSelf()) drawTree(t, c, r, childClip);
  if (scroll) {
    // Puts back the clip that was in force outside this view: none if it covers the canvas,
    // otherwise the enclosing scroll view's, so siblings drawn next are clipped correctly.
    if (clip.w >= Canvas::rect().w && clip.h >= Canvas::rect().h) {
      SDL_RenderSetClipRect(ctx_.sdl, nullptr);
    } else {
      const SDL_FRect f = ctx_.toPixels(clip);
      const SDL_Rect px{static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)),
                        static_cast<int>(std::ceil(f.w)), static_cast<int>(std::ceil(f.h))};
      SDL_RenderSetClipRect(ctx_.sdl, &px);
    }
  }
}

void UISystem::setUpContext(SDL_Renderer* sdl, const Viewport& vp) {
  ctx_.sdl = sdl;
  Renderer* renderer = engine_.findSystem<Renderer>();
  // The offscreen surface is passed on only when drawing with the renderer that owns it.
  ctx_.target = renderer && renderer->sdlRenderer() == sdl ? renderer->offscreenSurface() : nullptr;
  ctx_.scale = Canvas::scaleFactor();
  ctx_.screenHeight = static_cast<float>(vp.outputHeight);
  ctx_.realtime = engine_.time.realtime;
}

void UISystem::draw(SDL_Renderer* sdl, const Viewport& vp) {
  setUpContext(sdl, vp);
  // Sorts again instead of reusing the order from collect(), as canvases may have been added or
  // switched since.
  sortCanvases();
  const Rect full = Canvas::rect();
  for (Canvas* c : sorted_) drawTree(treeOf(*c), 0, full, full);
}

// The same walk as drawTree's, laying widgets out as it will (so that they get the rectangles the
// draw gives them), without drawing or clipping.
void UISystem::prepareTree(const UITree& t, int i, const Rect& parent) {
  const UITree::Node& n = t.nodes[static_cast<size_t>(i)];
  const Rect r = n.rt ? n.rt->computeRect(parent) : parent;
  const int first = n.firstWidget, last = n.firstWidget + n.widgetCount;
  for (int k = first; k < last; ++k) {
    Widget* w = t.widgets[static_cast<size_t>(k)].widget;
    if (!w->enabled()) continue;
    w->layout(r);
    w->prepare(ctx_, r);
  }
  for (int c = i + 1; c < n.end; c = t.nodes[static_cast<size_t>(c)].end)
    if (t.nodes[static_cast<size_t>(c)].object->activeSelf()) prepareTree(t, c, r);
}

void UISystem::prepare(SDL_Renderer* sdl, const Viewport& vp) {
  // The same setup as draw(), so text is prepared at the pixel size it will be drawn with.
  setUpContext(sdl, vp);
  sortCanvases();
  const Rect full = Canvas::rect();
  for (Canvas* c : sorted_) prepareTree(treeOf(*c), 0, full);
}

}  // namespace eng
