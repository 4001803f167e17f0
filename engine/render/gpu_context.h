#pragma once
#include <cstdint>

struct SDL_Renderer;

namespace eng {

/// The SDL renderer that textures are uploaded to, if any. Every open or close of a renderer starts a
/// new generation: a texture made in an older one was freed along with its renderer and is remade.
/// Written only by Renderer.
struct GpuContext {
  static inline SDL_Renderer* renderer = nullptr;
  static inline std::uint64_t generation = 1;
};

}  // namespace eng
