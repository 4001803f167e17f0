/*
 * Places a sprite in the world through its object's transform, for two uses: a world-space box,
 * cached until one of its inputs changes, and a textured quad sent to SDL. Both mirror about the
 * pivot, so flipping never moves the point that sits on the object's position.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace eng {

Rect SpriteRenderer::bounds() const {
  const SceneObject& o = object();
  const Vec2 pos = o.position();
  if (!sprite.valid()) return {pos.x, pos.y, 0, 0};
  // Whatever the box depends on must be in this key, or a change to it would return the old box.
  const BoundsKey key{pos,
                      o.lossyScale(),
                      o.rotation(),
                      sprite.texture.get(),
                      sprite.width(),
                      sprite.height(),
                      sprite.pivot,
                      sprite.pixelsPerUnit,
                      flipX,
                      flipY};
  if (key == boundsKey_ && boundsKey_.texture) return bounds_;
  Rect l = sprite.localRect();
  // Mirroring swaps the edges: a span of -0.5 to 1.5 becomes -1.5 to 0.5, with the width
  // unchanged.
  if (flipX) l.x = -l.xMax();
  if (flipY) l.y = -l.yMax();
  const Vec2 corners[4] = {{l.x, l.y}, {l.xMax(), l.y}, {l.x, l.yMax()}, {l.xMax(), l.yMax()}};
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const Vec2& c : corners) {
    const Vec2 w = o.transformPoint(c);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  boundsKey_ = key;
  bounds_ = Rect::fromMinMax(lo, hi);
  return bounds_;
}

void SpriteRenderer::draw(DrawContext& ctx) {
  if (!sprite.valid() || color.a <= 0) return;
  SDL_Texture* tex = sprite.texture->sdlTexture();
  if (!tex) return;
  const SceneObject& o = object();
  const Vec2 scale = o.lossyScale();
  const Vec2 size = sprite.worldSize();
  const float w = size.x * std::fabs(scale.x) * ctx.pixelsPerUnit;
  const float h = size.y * std::fabs(scale.y) * ctx.pixelsPerUnit;
  // Also drops a zero scale on either axis.
  if (w < 0.01f || h < 0.01f) return;
  // A negative scale mirrors, like a flip.
  const bool fx = flipX != (scale.x < 0), fy = flipY != (scale.y < 0);
  // SDL flips the picture inside its rectangle, so the pivot must move too: 0.25 from the left
  // becomes 0.75.
  const float px = fx ? 1 - sprite.pivot.x : sprite.pivot.x;
  const float py = fy ? sprite.pivot.y : 1 - sprite.pivot.y;  // SDL measures from the top
  const SDL_FPoint center{px * w, py * h};
  const Vec2 at = ctx.toScreen(o.position());
  // The same centre offsets the rectangle and is the point SDL rotates about, which keeps the
  // pivot on the object at any angle.
  const SDL_FRect dst{at.x - center.x, at.y - center.y, w, h};
  const SDL_Rect src{sprite.rectX, sprite.rectY, sprite.width(), sprite.height()};
  const SDL_Color c = toSdl(color);
  // The tint stays on the SDL texture, which other sprites may share, so it is set before every
  // draw.
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
  // Our angles turn counter-clockwise with y up; SDL's turn clockwise with y down: the same sense
  // on screen once negated.
  SDL_RenderCopyExF(ctx.sdl, tex, &src, &dst, -static_cast<double>(o.rotation()), &center,
                    static_cast<SDL_RendererFlip>(flip));
}

}  // namespace eng
