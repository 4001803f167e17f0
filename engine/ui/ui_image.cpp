/*
 * Draws a rectangle as a plain colour, a stretched sprite or a partly filled version of either.
 * draw() drops what would show nothing, sends a partial radial fill to drawRadial(), and cuts
 * strip fills down with filledRect(). For a strip it copies the matching part of the sprite, so
 * the picture is uncovered rather than squeezed.
 */
#include "engine/ui/ui_image.h"

#include <cmath>

#include "engine/render/draw_context.h"
#include "engine/render/fill.h"

namespace eng {

// An origin other than 1 counts as 0. With x 100, w 200 and fillAmount 0.25, a horizontal fill
// from origin 1 gives x 250 and w 50. A radial fill gets the whole rectangle back, which draw()
// relies on once the pie is full.
Rect UIImage::filledRect(const Rect& r) const {
  const float f = clamp01(fillAmount);
  switch (fillMethod) {
    case FillMethod::Horizontal:
      return fillOrigin == 1 ? Rect{r.x + r.w * (1 - f), r.y, r.w * f, r.h} : Rect{r.x, r.y, r.w * f, r.h};
    case FillMethod::Vertical:
      return fillOrigin == 1 ? Rect{r.x, r.y + r.h * (1 - f), r.w, r.h * f} : Rect{r.x, r.y, r.w, r.h * f};
    default:
      return r;
  }
}

void UIImage::draw(UIDrawContext& ctx, const Rect& rect, Color tint) {
  const Color col = color * tint;
  if (col.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
  if (fillMethod != FillMethod::None && fillAmount <= 0) return;
  const SDL_Color c = toSdl(col);
  SDL_Texture* tex = sprite.valid() ? sprite.texture->sdlTexture() : nullptr;
  if (fillMethod == FillMethod::Radial360 && fillAmount < 1) {
    drawRadial(ctx, rect, c, tex);
    return;
  }
  const Rect shown = filledRect(rect);
  if (shown.w <= 0 || shown.h <= 0) return;
  const SDL_FRect dst = ctx.toPixels(shown);
  if (!tex) {
    fillRect(ctx.sdl, ctx.target, dst, c);
    return;
  }
  // The matching part of the sprite's region (its rows run top to bottom).
  const float sw = static_cast<float>(sprite.width()), sh = static_cast<float>(sprite.height());
  const float u0 = (shown.x - rect.x) / rect.w, u1 = (shown.xMax() - rect.x) / rect.w;
  // v grows downwards while y grows upwards. A vertical fill of 0.25 from the bottom has v0 0.75
  // and v1 1, which is 16 rows starting at row 48 of a 64-row sprite.
  const float v0 = (rect.yMax() - shown.yMax()) / rect.h, v1 = (rect.yMax() - shown.y) / rect.h;
  // Width and height are at least one texel, because a thin strip can round to 0.
  const SDL_Rect src{sprite.rectX + static_cast<int>(std::lround(u0 * sw)),
                     sprite.rectY + static_cast<int>(std::lround(v0 * sh)),
                     std::max(1, static_cast<int>(std::lround((u1 - u0) * sw))),
                     std::max(1, static_cast<int>(std::lround((v1 - v0) * sh)))};
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_RenderCopyF(ctx.sdl, tex, &src, &dst);
}

void UIImage::drawRadial(UIDrawContext& ctx, const Rect& rect, SDL_Color c, SDL_Texture* tex) {
  constexpr float kTwoPi = 6.28318530718f;
  const float sweep = clamp01(fillAmount) * kTwoPi;
  const Vec2 mid = rect.center();
  const float hw = rect.w * 0.5f, hh = rect.h * 0.5f;
  const float mirror = fillClockwise ? 1.0f : -1.0f;
  // A clock angle (0 at 12 o'clock, growing clockwise) to the point where its ray leaves the rect.
  auto edge = [&](float a) {
    const float dx = std::sin(a) * mirror, dy = std::cos(a);
    // The nearer side decides where the ray leaves. A ray parallel to a pair of sides gets a huge
    // distance for them instead of a division by zero.
    const float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                             std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
    return Vec2{mid.x + dx * t, mid.y + dy * t};
  };
  // SDL_RenderGeometry takes texture coordinates as fractions of the whole texture, so the
  // sprite's region is divided by the texture's size, not its own.
  const float tw = tex ? static_cast<float>(sprite.texture->width()) : 1;
  const float th = tex ? static_cast<float>(sprite.texture->height()) : 1;
  auto vertex = [&](Vec2 p) {
    const Vec2 s = ctx.toPixels(p);
    const float u = (p.x - rect.x) / rect.w, v = (rect.yMax() - p.y) / rect.h;
    return SDL_Vertex{{s.x, s.y},
                      c,
                      {(static_cast<float>(sprite.rectX) + u * static_cast<float>(sprite.width())) / tw,
                       (static_cast<float>(sprite.rectY) + v * static_cast<float>(sprite.height())) / th}};
  };
  // The fan's rim follows the rect's edges exactly: its start, every corner passed, its end.
  const float corner = std::atan2(hw, hh);
  // In a square these are 45, 135, 225 and 315 degrees. At fillAmount 0.5 the sweep is 180 degrees
  // and passes two of them: with centre, start and end that makes five vertices and three
  // triangles.
  const float corners[4] = {corner, kTwoPi * 0.5f - corner, kTwoPi * 0.5f + corner, kTwoPi - corner};
  ctx.vertices.clear();
  ctx.indices.clear();
  ctx.vertices.push_back(vertex(mid));
  ctx.vertices.push_back(vertex(edge(0)));
  for (float a : corners)
    if (a < sweep) ctx.vertices.push_back(vertex(edge(a)));
  ctx.vertices.push_back(vertex(edge(sweep)));
  for (int i = 1; i + 1 < static_cast<int>(ctx.vertices.size()); ++i)
    ctx.indices.insert(ctx.indices.end(), {0, i, i + 1});
  // The tint is already in the vertex colours, so the texture's own modulation is set to neutral.
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  SDL_RenderGeometry(ctx.sdl, tex, ctx.vertices.data(), static_cast<int>(ctx.vertices.size()),
                     ctx.indices.data(), static_cast<int>(ctx.indices.size()));
}

}  // namespace eng
