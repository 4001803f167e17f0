#include "engine/ui/ui_text.h"

#include <cmath>

#include "engine/render/draw_context.h"

namespace eng {

void drawUIText(UIDrawContext& ctx, TextTexture& cache, const std::string& text, const Rect& rect,
                float fontSize, bool bold, bool wrap, TextAnchor anchor, Color color) {
  if (text.empty() || color.a <= 0) return;
  const int px = static_cast<int>(std::lround(fontSize * ctx.scale));
  if (px < 2) return;
  const Vec2 f = anchorFraction(anchor);
  const int wrapPx = wrap ? std::max(1, static_cast<int>(rect.w * ctx.scale)) : 0;
  SDL_Texture* tex = cache.get(text, px, bold, wrapPx, static_cast<int>(f.x * 2 + 0.5f));
  if (!tex) return;
  const SDL_FRect r = ctx.toPixels(rect);
  const float w = static_cast<float>(cache.width()), h = static_cast<float>(cache.height());
  const SDL_FRect dst{r.x + (r.w - w) * f.x, r.y + (r.h - h) * (1 - f.y), w, h};
  const SDL_Color c = toSdl(color);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_RenderCopyF(ctx.sdl, tex, nullptr, &dst);
}

void UIText::draw(UIDrawContext& ctx, const Rect& rect, Color tint) {
  drawUIText(ctx, cache_, text, rect, fontSize, bold, wrap, anchor, color * tint);
}

}  // namespace eng
