#pragma once
#include <functional>
#include <string>

#include "engine/render/text_texture.h"
#include "engine/ui/button.h"

namespace eng {

/// A one-line text box. A click focuses it; while focused it takes the typed text (SDL text input
/// or Input::typeText), Backspace deletes a character, Enter ends the edit and reports it, Escape
/// ends it and restores the text it had when focused. A touch elsewhere also ends the edit.
class InputField : public Button {
 public:
  std::string text;
  /// Shown in placeholderColor while the text is empty.
  std::string placeholder;
  /// Most characters (not bytes) accepted; 0 = no limit.
  int characterLimit = 0;
  float fontSize = 30;
  Color textColor{0.1f, 0.1f, 0.1f, 1};
  Color placeholderColor{0.45f, 0.45f, 0.45f, 1};
  /// Called with the text when an edit ends by Enter or by a touch elsewhere.
  std::function<void(const std::string&)> onEndEdit;

  bool focused() const { return focused_; }
  /// Gives it the keyboard (as a click does).
  void focus();
  /// Ends the edit: reports it when `keep`, else restores the text it had when focused.
  void endEdit(bool keep);
  /// Applies this frame's typing; called by the UI system while focused.
  void takeTyping();

  void draw(UIDrawContext& ctx, const Rect& rect, Color tint) override;
  void destroyed() override;

 protected:
  void clicked() override { focus(); }

 private:
  bool focused_ = false;
  std::string before_;
  TextTexture cache_, caret_;
};

}  // namespace eng
