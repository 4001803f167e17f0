#include "engine/render/texture.h"

#include <SDL.h>

#include <cassert>

#include "engine/core/log.h"
#include "engine/render/gpu_context.h"

namespace eng {

Texture::Texture(Image image) : image_(std::move(image)), width_(image_.width), height_(image_.height) {}

Texture::Texture(int width, int height, std::function<Image()> paint)
    : paint_(std::move(paint)), width_(width), height_(height) {}

void Texture::paintNow() const {
  // Moved out first: the painter may hold the last reference to something it paints from.
  auto paint = std::move(paint_);
  paint_ = nullptr;
  image_ = paint();
  assert(image_.width == width_ && image_.height == height_ && "a painter must paint the size it promised");
}

Texture::~Texture() { release(); }

void Texture::release() {
  // A texture of an older generation died with its renderer.
  if (tex_ && generation_ == GpuContext::generation && GpuContext::renderer) SDL_DestroyTexture(tex_);
  tex_ = nullptr;
}

SDL_Texture* Texture::sdlTexture() {
  if (!GpuContext::renderer || width_ <= 0 || height_ <= 0) return nullptr;
  if (paint_) paintNow();
  if (image_.empty()) return nullptr;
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
