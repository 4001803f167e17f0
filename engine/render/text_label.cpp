#include "engine/render/text_label.h"

#include <cmath>

#include "engine/core/scene_object.h"

namespace eng {

namespace {
// Characters, not bytes, for the width estimate.
int glyphCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}
}  // namespace

Rect TextLabel::bounds() const {
  const SceneObject& o = object();
  const Vec2 s = o.lossyScale();
  const float w = 0.6f * fontSize * static_cast<float>(glyphCount(text)) * std::fabs(s.x);
  const float h = fontSize * std::fabs(s.y);
  const Vec2 f = anchorFraction(anchor);
  const Vec2 p = o.position();
  // Rotation is ignored: the box of the unrotated text, grown to hold any turn of it.
  const float r = std::sqrt(w * w + h * h);
  const Vec2 c{p.x + (0.5f - f.x) * w, p.y + (0.5f - f.y) * h};
  return o.rotation() == 0 ? Rect{p.x - f.x * w, p.y - f.y * h, w, h} : Rect{c.x - r, c.y - r, 2 * r, 2 * r};
}

void TextLabel::draw(DrawContext& ctx) {
  if (text.empty() || color.a <= 0) return;
  const SceneObject& o = object();
  const Vec2 s = o.lossyScale();
  const int px = static_cast<int>(std::lround(fontSize * std::fabs(s.y) * ctx.pixelsPerUnit));
  if (px < 2) return;
  SDL_Texture* tex = cache_.get(text, px, bold);
  if (!tex) return;
  // The font's line box may differ a little from the asked size; scale to the exact line height.
  const float k = static_cast<float>(px) / static_cast<float>(cache_.height());
  const float w = static_cast<float>(cache_.width()) * k, h = static_cast<float>(px);
  const Vec2 f = anchorFraction(anchor);
  const SDL_FPoint center{f.x * w, (1 - f.y) * h};
  const Vec2 at = ctx.toScreen(o.position());
  const SDL_FRect dst{at.x - center.x, at.y - center.y, w, h};
  const SDL_Color c = toSdl(color);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_RenderCopyExF(ctx.sdl, tex, nullptr, &dst, -static_cast<double>(o.rotation()), &center, SDL_FLIP_NONE);
}

}  // namespace eng
