#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/render/text_anchor.h"
#include "engine/render/text_texture.h"

namespace eng {

/// Text placed in the world (a score popup, a name over an egg). Rasterised with the game font and
/// kept until the text, size or weight changes; colour changes are free.
class TextLabel : public Drawable {
 public:
  TextLabel() = default;
  explicit TextLabel(std::string t) : text(std::move(t)) {}

  std::string text;
  Color color{1, 1, 1, 1};
  /// Line height, world units.
  float fontSize = 0.5f;
  /// Which point of the text sits on the object's position.
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool bold = false;

  /// Estimated from the character count (0.6 of the size per character), the same with and
  /// without fonts, so visibility does not depend on having a window.
  Rect bounds() const override;
  void draw(DrawContext& ctx) override;

 private:
  TextTexture cache_;
};

}  // namespace eng
