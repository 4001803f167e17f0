/*
 * Runs onClick for a click when the button is interactable, enabled and active, picks the tint,
 * and draws the key label.
 */
#include "engine/ui/button.h"

#include "engine/ui/ui_text.h"

namespace eng {

void Button::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  clicked();
}

void Button::clicked() {
  if (onClick) onClick();
}

Color Button::tint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::draw(UIDrawContext& ctx, const Rect& rect, Color) {
  if (keyLabel.empty() || !Input::isDesktop()) return;
  // At size 22 the square starts 26.4 in from the corner, leaving a 4.4 margin.
  const Rect corner{rect.xMax() - keyLabelSize * 1.2f, rect.yMax() - keyLabelSize * 1.2f, keyLabelSize,
                    keyLabelSize};
  drawUIText(ctx, label_, keyLabel, corner, keyLabelSize, true, false, TextAnchor::MiddleCenter,
             {1, 1, 1, 0.9f});
}

}  // namespace eng
