/*
 * Keeps the text, caret and editing state of a one-line field. focus() registers the field with
 * UISystem and saves the text in before_; takeTyping() edits the text in place, and endEdit()
 * either reports it or puts before_ back. Field and system call into each other, and focused_ is
 * what stops that recursion.
 */
#include "engine/ui/input_field.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

namespace eng {

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes C3 A9 count
// as 1.
int charCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}
}  // namespace

void InputField::focus() {
  if (focused_) return;
  // Must come before SDL_StartTextInput: the previous field's endEdit() runs inside this call and
  // may stop text input.
  engine().system<UISystem>().setFocus(this);
  focused_ = true;
  before_ = text;
  // Desktops deliver typing anyway; a phone needs this to show its keyboard.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void InputField::endEdit(bool keep) {
  if (!focused_) return;
  // Cleared before setFocus(nullptr) below, which calls endEdit(true) on this same field; unless
  // that call returns at once, Escape would report the edit.
  focused_ = false;
  if (!Input::isDesktop() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  if (UISystem* ui = engine().findSystem<UISystem>(); ui && ui->focus() == this) ui->setFocus(nullptr);
  if (!keep) {
    text = before_;
    return;
  }
  if (onEndEdit) onEndEdit(text);
}

void InputField::takeTyping() {
  if (!focused_) return;
  if (Input::keyDown(Key::Escape)) {
    endEdit(false);
    return;
  }
  if (Input::keyDown(Key::Backspace) && !text.empty()) {
    // Drop one whole UTF-8 character.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
  }
  const std::string& typed = Input::textTyped();
  for (size_t i = 0; i < typed.size();) {
    size_t len = 1;
    while (i + len < typed.size() && (static_cast<unsigned char>(typed[i + len]) & 0xC0) == 0x80) ++len;
    if (characterLimit > 0 && charCount(text) >= characterLimit) break;
    text.append(typed, i, len);
    i += len;
  }
  // Handled last, so that characters typed in the same frame are part of the reported text.
  if (Input::keyDown(Key::Enter)) endEdit(true);
}

void InputField::draw(UIDrawContext& ctx, const Rect& rect, Color tint) {
  Button::draw(ctx, rect, tint);
  const Rect inner{rect.x + 10, rect.y, rect.w - 20, rect.h};
  const bool empty = text.empty();
  drawUIText(ctx, cache_, empty ? placeholder : text, inner, fontSize, false, false, TextAnchor::MiddleLeft,
             empty ? placeholderColor : textColor);
  if (focused_ && static_cast<long>(ctx.realtime * 2) % 2 == 0) {
    // cache_ was just drawn, so its width is current; it is in pixels, hence the division. While
    // the placeholder shows, the caret stays at the left.
    const float x = empty ? inner.x : inner.x + static_cast<float>(cache_.width()) / ctx.scale;
    drawUIText(ctx, caret_, "|", {x, inner.y, fontSize, inner.h}, fontSize, false, false,
               TextAnchor::MiddleLeft, textColor);
  }
}

void InputField::destroyed() {
  // If an edit is still open, setFocus(nullptr) ends it with endEdit(true), so onEndEdit can run
  // during destruction.
  if (UISystem* ui = engine().findSystem<UISystem>(); ui && ui->focus() == this) ui->setFocus(nullptr);
}

}  // namespace eng
