#include "engine/render/fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

namespace {

bool whole(float v) { return std::floor(v) == v && std::fabs(v) < 1e7f; }

// x / 255 for 0 <= x <= 255 * 255, without a division, so the loop below vectorises.
inline std::uint32_t div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's blend of a colour over RGBA32 bytes: each colour channel becomes c*a/255 + d*(255-a)/255,
// alpha becomes a + d*(255-a)/255 (integer divisions, as SDL rounds).
void blendRow(std::uint8_t* p, int width, const std::uint8_t add[4], std::uint32_t inva) {
  for (int i = 0; i < width * 4; i += 4) {
    p[i] = static_cast<std::uint8_t>(add[0] + div255(p[i] * inva));
    p[i + 1] = static_cast<std::uint8_t>(add[1] + div255(p[i + 1] * inva));
    p[i + 2] = static_cast<std::uint8_t>(add[2] + div255(p[i + 2] * inva));
    p[i + 3] = static_cast<std::uint8_t>(add[3] + div255(p[i + 3] * inva));
  }
}

}  // namespace

void fillRect(SDL_Renderer* sdl, SDL_Surface* target, const SDL_FRect& rect, SDL_Color c) {
  SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
  if (c.a == 255) {
    // Blending an opaque colour gives the colour itself: SDL's plain fill is the same and fast.
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(sdl, &mode);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(sdl, &rect);
    SDL_SetRenderDrawBlendMode(sdl, mode);
    return;
  }
  SDL_Rect vp;
  SDL_RenderGetViewport(sdl, &vp);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(sdl, &sx, &sy);
  const bool direct = target && target->format->format == SDL_PIXELFORMAT_RGBA32 && vp.x == 0 && vp.y == 0 &&
                      sx == 1 && sy == 1 && whole(rect.x) && whole(rect.y) && whole(rect.w) &&
                      whole(rect.h) && !SDL_MUSTLOCK(target);
  if (!direct) {
    SDL_RenderFillRectF(sdl, &rect);
    return;
  }
  SDL_Rect area{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.w),
                static_cast<int>(rect.h)};
  SDL_Rect bounds{0, 0, std::min(vp.w, target->w), std::min(vp.h, target->h)};
  if (SDL_RenderIsClipEnabled(sdl)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(sdl, &clip);
    if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return;
  }
  if (!SDL_IntersectRect(&area, &bounds, &area)) return;
  if (c.a == 0) return;
  SDL_RenderFlush(sdl);
  const std::uint32_t a = c.a, inva = 255 - a;
  const std::uint8_t add[4] = {static_cast<std::uint8_t>(c.r * a / 255),
                               static_cast<std::uint8_t>(c.g * a / 255),
                               static_cast<std::uint8_t>(c.b * a / 255), static_cast<std::uint8_t>(a)};
  auto* base = static_cast<std::uint8_t*>(target->pixels);
  for (int y = area.y; y < area.y + area.h; ++y)
    blendRow(base + static_cast<std::ptrdiff_t>(y) * target->pitch + area.x * 4, area.w, add, inva);
}

}  // namespace eng
