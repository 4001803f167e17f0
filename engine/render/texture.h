#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/image.h"

struct SDL_Texture;

namespace eng {

namespace detail {
struct AheadJob;  // texture.cpp
}  // namespace detail

/// An image kept readable in memory, uploaded to the renderer the first time it is drawn and cached
/// there (never uploaded per frame). Shared by the sprites cut from it; hold it by shared_ptr.
/// Without an open renderer nothing is uploaded and no SDL call is made.
///
/// A texture can also be made from a painter: its size is known at once, and its pixels are painted
/// the first time they are drawn, read or edited. Art that a screen may never show (a menu that is
/// left in its first frame, a button that stays hidden) then costs nothing.
class Texture {
 public:
  explicit Texture(Image image);
  /// `paint` must return a `width` x `height` image; it runs at most once, on the main thread.
  Texture(int width, int height, std::function<Image()> paint);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> create(Image image) { return std::make_shared<Texture>(std::move(image)); }
  static std::shared_ptr<Texture> painted(int width, int height, std::function<Image()> paint) {
    return std::make_shared<Texture>(width, height, std::move(paint));
  }
  /// As painted(), but the painting starts at once on a helper thread, so that by the time the
  /// texture is first drawn its pixels are likely there; the first draw or read waits for a painter
  /// that is running, and runs one that no helper has taken yet itself. For pictures that will be
  /// shown soon. `paint` runs on any thread: it may read only what it captured.
  static std::shared_ptr<Texture> paintedAhead(int width, int height, std::function<Image()> paint);

  /// The pixels; a painted texture is painted now if it was not yet.
  const Image& image() const {
    if (paint_ || ahead_) paintNow();
    return image_;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  /// Whether the pixels exist yet (false for a painted texture nothing has drawn or read).
  bool pixelsReady() const { return !paint_ && !ahead_; }
  /// Edits the pixels; the next draw uploads them again.
  Image& editImage() {
    if (paint_ || ahead_) paintNow();
    dirty_ = true;
    return image_;
  }

  /// The SDL texture on the current renderer, made or refreshed now if needed; nullptr when no
  /// renderer is open or the image is empty. Render thread (main thread) only.
  SDL_Texture* sdlTexture();

 private:
  void release();
  void paintNow() const;

  mutable Image image_;
  mutable std::function<Image()> paint_;
  mutable std::shared_ptr<detail::AheadJob> ahead_;  // a painting handed to the helper threads
  int width_ = 0, height_ = 0;
  SDL_Texture* tex_ = nullptr;
  std::uint64_t generation_ = 0;
  bool dirty_ = true;
};

/// An image painted on the helper threads whose size is known only once it is painted (a line of
/// text): take() waits for the helper that runs it, or paints it on the caller if none has started.
class PaintingAhead {
 public:
  explicit PaintingAhead(std::function<Image()> paint);
  /// The image, once; empty after that.
  Image take();

 private:
  std::shared_ptr<detail::AheadJob> job_;
};

/// Runs every piece of `pieces`, beside the calling thread, on the helpers that paint pictures
/// ahead: a piece no helper has started when the caller comes to it runs on the caller, so nothing
/// waits for a helper that is busy elsewhere. Returns when all have run.
void runOnPictureHelpers(const std::vector<std::function<void()>>& pieces);

}  // namespace eng
