#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Texture;

namespace eng {

/// A line (or wrapped block) of text rasterised once in white, to be tinted when drawn. It is made
/// again only when the text, pixel size, weight or wrap width changes, or the renderer was reopened.
class TextTexture {
 public:
  TextTexture() = default;
  ~TextTexture();
  TextTexture(const TextTexture&) = delete;
  TextTexture& operator=(const TextTexture&) = delete;

  /// The texture for these settings, or nullptr (no renderer, no font, empty text).
  /// `wrapWidth` in pixels, 0 for no wrapping; `align` 0 left, 1 centre, 2 right for wrapped lines.
  SDL_Texture* get(std::string_view text, int pixelSize, bool bold, int wrapWidth = 0, int align = 0);
  /// Size in pixels of the last texture made.
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  void release();

  std::string text_;
  int size_ = 0, wrap_ = 0, align_ = 0, w_ = 0, h_ = 0;
  bool bold_ = false;
  SDL_Texture* tex_ = nullptr;
  std::uint64_t generation_ = 0;
};

}  // namespace eng
