#pragma once
#include <cstdint>
#include <memory>

#include "engine/render/image.h"

struct SDL_Texture;

namespace eng {

/// An image kept readable in memory, uploaded to the renderer the first time it is drawn and cached
/// there (never uploaded per frame). Shared by the sprites cut from it; hold it by shared_ptr.
/// Without an open renderer nothing is uploaded and no SDL call is made.
class Texture {
 public:
  explicit Texture(Image image);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> create(Image image) { return std::make_shared<Texture>(std::move(image)); }

  const Image& image() const { return image_; }
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  /// Edits the pixels; the next draw uploads them again.
  Image& editImage() {
    dirty_ = true;
    return image_;
  }

  /// The SDL texture on the current renderer, made or refreshed now if needed; nullptr when no
  /// renderer is open or the image is empty. Render thread (main thread) only.
  SDL_Texture* sdlTexture();

 private:
  void release();

  Image image_;
  SDL_Texture* tex_ = nullptr;
  std::uint64_t generation_ = 0;
  bool dirty_ = true;
};

}  // namespace eng
