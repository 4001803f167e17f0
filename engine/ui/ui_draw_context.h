#pragma once
#include <SDL.h>

#include <vector>

#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace eng {

/// What a widget needs to draw itself: the SDL renderer and the mapping from canvas reference
/// units (y up) to output pixels (y down), plus scratch buffers kept frame to frame.
struct UIDrawContext {
  SDL_Renderer* sdl = nullptr;
  SDL_Surface* target = nullptr;  ///< the offscreen surface drawn into, if any (see fillRect)
  float scale = 1;                ///< output pixels per reference unit
  float screenHeight = 0;         ///< output pixels
  double realtime = 0;            ///< seconds, for blinking carets

  Vec2 toPixels(Vec2 p) const { return {p.x * scale, screenHeight - p.y * scale}; }
  SDL_FRect toPixels(const Rect& r) const {
    return {r.x * scale, screenHeight - r.yMax() * scale, r.w * scale, r.h * scale};
  }

  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

}  // namespace eng
