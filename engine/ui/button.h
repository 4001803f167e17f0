#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/input/input.h"
#include "engine/render/text_texture.h"
#include "engine/ui/widget.h"

namespace eng {

/// A pressable rectangle. A touch (or mouse click) that begins and ends on it clicks it; the
/// topmost touch-catching widget under the point decides which button that is. Images on the same
/// object take its tint (normal, pressed, disabled). On a desktop an optional key clicks it too,
/// and its label shows in the corner.
class Button : public Widget {
 public:
  Button() = default;
  explicit Button(std::function<void()> f) : onClick(std::move(f)) {}

  std::function<void()> onClick;
  /// When false, presses are caught but do nothing, and the disabled tint shows.
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// A key that clicks the button on a desktop.
  std::optional<Key> hotkey;
  /// Shown in the top-right corner on a desktop (for example the hotkey's digit); empty = none.
  std::string keyLabel;
  float keyLabelSize = 22;

  /// Clicks it as a touch would: runs onClick when interactable, enabled and active.
  void click();
  /// A touch is down on it now.
  bool pressed() const { return pressed_; }
  /// The tint for images on its object now.
  Color tint() const;

  void draw(UIDrawContext& ctx, const Rect& rect, Color tint) override;
  bool raycastTarget() const override { return true; }

 protected:
  /// What a click does; Toggle and InputField change it.
  virtual void clicked();

 private:
  friend class UISystem;
  bool pressed_ = false;
  TextTexture label_;
};

}  // namespace eng
