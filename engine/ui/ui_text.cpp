/*
 * Places cached text textures inside rectangles. prepareUIText() and drawUIText() both derive
 * their pixel settings from settingsFor(), so the work prepared early is requested with the same
 * values when drawn; a setting added to one path must reach the other.
 */
#include "engine/ui/ui_text.h"

#include <cmath>

#include "engine/render/draw_context.h"

namespace eng {

namespace {

// The rasterising settings of a text drawn into `rect`; false when nothing is drawn.
struct TextSettings {
  int px = 0, wrapPx = 0, align = 0;
  Vec2 f;
};
bool settingsFor(const UIDrawContext& ctx, const std::string& text, const Rect& rect, float fontSize,
                 bool wrap, TextAnchor anchor, Color color, TextSettings& out) {
  if (text.empty() || color.a <= 0) return false;
  // Font size 30 at scale 0.5 gives 15 pixels; sizes that round below 2 are skipped.
  out.px = static_cast<int>(std::lround(fontSize * ctx.scale));
  if (out.px < 2) return false;
  out.f = anchorFraction(anchor);
  // 0 means no wrapping, so a very narrow rectangle is raised to 1 to keep wrapping on.
  out.wrapPx = wrap ? std::max(1, static_cast<int>(rect.w * ctx.scale)) : 0;
  // Horizontal fractions 0, 0.5 and 1 become 0, 1 and 2.
  out.align = static_cast<int>(out.f.x * 2 + 0.5f);
  return true;
}

}  // namespace

void prepareUIText(const UIDrawContext& ctx, TextTexture& cache, const std::string& text, const Rect& rect,
                   float fontSize, bool bold, bool wrap, TextAnchor anchor, Color color) {
  TextSettings t;
  if (settingsFor(ctx, text, rect, fontSize, wrap, anchor, color, t))
    cache.prepare(text, t.px, bold, t.wrapPx, t.align);
}

void drawUIText(UIDrawContext& ctx, TextTexture& cache, const std::string& text, const Rect& rect,
                float fontSize, bool bold, bool wrap, TextAnchor anchor, Color color) {
  TextSettings t;
  if (!settingsFor(ctx, text, rect, fontSize, wrap, anchor, color, t)) return;
  const Vec2 f = t.f;
  SDL_Texture* tex = cache.get(text, t.px, bold, t.wrapPx, t.align);
  if (!tex) return;
  const SDL_FRect r = ctx.toPixels(rect);
  const float w = static_cast<float>(cache.width()), h = static_cast<float>(cache.height());
  // Shares out the spare room: 80 pixels of text centred in 200 start 60 in. f.y is measured
  // upwards, hence 1 - f.y.
  const SDL_FRect dst{r.x + (r.w - w) * f.x, r.y + (r.h - h) * (1 - f.y), w, h};
  const SDL_Color c = toSdl(color);
  // Colour is applied here and is not given to the cache, so a change of tint needs no different
  // texture.
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_RenderCopyF(ctx.sdl, tex, nullptr, &dst);
}

void UIText::draw(UIDrawContext& ctx, const Rect& rect, Color tint) {
  drawUIText(ctx, cache_, text, rect, fontSize, bold, wrap, anchor, color * tint);
}

void UIText::prepare(UIDrawContext& ctx, const Rect& rect) {
  // No tint is known yet; the colour serves only to skip fully transparent text.
  prepareUIText(ctx, cache_, text, rect, fontSize, bold, wrap, anchor, color);
}

}  // namespace eng
