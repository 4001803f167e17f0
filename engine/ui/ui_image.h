#pragma once
#include <cstdint>

#include "engine/render/sprite.h"
#include "engine/ui/widget.h"

namespace eng {

/// How a filled image shows a fraction of itself.
enum class FillMethod : std::uint8_t {
  None,        ///< the whole image; fillAmount is ignored
  Horizontal,  ///< a strip from the left (origin 0) or the right (origin 1)
  Vertical,    ///< a strip from the bottom (origin 0) or the top (origin 1)
  Radial360,   ///< a pie slice from 12 o'clock, clockwise (or counter-clockwise)
};

/// A coloured rectangle, or a sprite stretched over the rectangle and tinted; optionally filled to
/// a fraction (a cooldown cover).
class UIImage : public Widget {
 public:
  UIImage() = default;
  explicit UIImage(Color c) : color(c) {}

  Color color{1, 1, 1, 1};
  /// Drawn stretched over the rectangle; none = a plain colour.
  Sprite sprite;
  FillMethod fillMethod = FillMethod::None;
  /// Fraction shown, 0..1 (clamped when drawn).
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Catches touches (on by default, so a panel shields what lies under it).
  bool catchesTouches = true;

  /// The part of `rect` shown by a horizontal or vertical fill (the whole rect otherwise).
  Rect filledRect(const Rect& rect) const;

  void draw(UIDrawContext& ctx, const Rect& rect, Color tint) override;
  bool raycastTarget() const override { return catchesTouches; }

 private:
  void drawRadial(UIDrawContext& ctx, const Rect& rect, SDL_Color c, SDL_Texture* tex);
};

}  // namespace eng
