#pragma once
#include <string>

#include "engine/render/text_anchor.h"
#include "engine/render/text_texture.h"
#include "engine/ui/widget.h"

namespace eng {

/// Text in a UI rectangle, placed by its anchor (no clipping: long text runs over the edges unless
/// it wraps).
class UIText : public Widget {
 public:
  UIText() = default;
  explicit UIText(std::string t, float size = 32) : text(std::move(t)), fontSize(size) {}

  std::string text;
  Color color{1, 1, 1, 1};
  /// Pixel height of the font at the reference resolution (scaled with the canvas).
  float fontSize = 32;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool bold = false;
  /// Breaks lines at the rectangle's width.
  bool wrap = false;

  void draw(UIDrawContext& ctx, const Rect& rect, Color tint) override;
  void prepare(UIDrawContext& ctx, const Rect& rect) override;

 private:
  TextTexture cache_;
};

/// Draws text with `cache` into `rect` by `anchor`; shared by the widgets that show text.
void drawUIText(UIDrawContext& ctx, TextTexture& cache, const std::string& text, const Rect& rect,
                float fontSize, bool bold, bool wrap, TextAnchor anchor, Color color);
/// Starts rasterising what drawUIText with the same arguments will draw (see TextTexture::prepare).
void prepareUIText(const UIDrawContext& ctx, TextTexture& cache, const std::string& text, const Rect& rect,
                   float fontSize, bool bold, bool wrap, TextAnchor anchor, Color color);

}  // namespace eng
