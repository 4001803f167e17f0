#include "engine/render/texture.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/gpu_context.h"

namespace eng {

Texture::Texture(Image image) : image_(std::move(image)) {}

Texture::~Texture() { release(); }

void Texture::release() {
  // A texture of an older generation died with its renderer.
  if (tex_ && generation_ == GpuContext::generation && GpuContext::renderer) SDL_DestroyTexture(tex_);
  tex_ = nullptr;
}

SDL_Texture* Texture::sdlTexture() {
  if (!GpuContext::renderer || image_.empty()) return nullptr;
  if (generation_ != GpuContext::generation) {
    tex_ = nullptr;  // freed with the renderer it was made on
    generation_ = GpuContext::generation;
    dirty_ = true;
  }
  if (!tex_) {
    tex_ = SDL_CreateTexture(GpuContext::renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                             image_.width, image_.height);
    if (!tex_) {
      logf("texture {}x{} not created: {}", image_.width, image_.height, SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
    dirty_ = true;
  }
  if (dirty_) {
    SDL_UpdateTexture(tex_, nullptr, image_.pixels.data(), image_.width * 4);
    dirty_ = false;
  }
  return tex_;
}

}  // namespace eng
