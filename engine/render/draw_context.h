#pragma once
#include <SDL.h>

#include <vector>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/viewport.h"

namespace eng {

/// What a world renderer needs to draw itself: the SDL renderer, the camera's view and the
/// mapping from world units to output pixels, and scratch buffers reused frame to frame.
struct DrawContext {
  SDL_Renderer* sdl = nullptr;
  Rect view;                ///< the camera's view, world units
  Viewport viewport;        ///< output pixels
  float pixelsPerUnit = 1;  ///< output pixels per world unit

  /// World point to output pixels (y from the top).
  Vec2 toScreen(Vec2 world) const {
    return {static_cast<float>(viewport.worldX) + (world.x - view.x) * pixelsPerUnit,
            static_cast<float>(viewport.worldY) + (view.yMax() - world.y) * pixelsPerUnit};
  }

  std::vector<SDL_Vertex> vertices;  ///< scratch: cleared by each user, capacity kept
  std::vector<int> indices;
};

/// A colour as SDL bytes.
inline SDL_Color toSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(clamp01(v) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

/// Multiplies two colours channel by channel (a tint on a tint).
constexpr Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace eng
