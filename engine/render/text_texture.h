#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Texture;

namespace eng {

class PaintingAhead;

/// A line (or wrapped block) of text rasterised once in white, to be tinted when drawn. It is made
/// again only when the text, pixel size, weight or wrap width changes, or the renderer was reopened.
class TextTexture {
 public:
  TextTexture();
  ~TextTexture();
  TextTexture(const TextTexture&) = delete;
  TextTexture& operator=(const TextTexture&) = delete;

  /// The texture for these settings, or nullptr (no renderer, no font, empty text).
  /// `wrapWidth` in pixels, 0 for no wrapping; `align` 0 left, 1 centre, 2 right for wrapped lines.
  SDL_Texture* get(std::string_view text, int pixelSize, bool bold, int wrapWidth = 0, int align = 0);
  /// Starts rasterising these settings on a helper thread, for a get() with the same settings soon
  /// after (this frame's draw). Only for text that has no texture yet (a screen's first frame): a
  /// text that changes while shown is made again by get() itself.
  void prepare(std::string_view text, int pixelSize, bool bold, int wrapWidth = 0, int align = 0);
  /// Size in pixels of the last texture made.
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  struct Key {
    std::string text;
    int size = 0, wrap = 0, align = 0;
    bool bold = false;
    bool same(std::string_view t, int s, bool b, int w, int a) const {
      return t == text && s == size && b == bold && w == wrap && a == align;
    }
  };
  void release();

  Key key_;
  int w_ = 0, h_ = 0;
  SDL_Texture* tex_ = nullptr;
  std::uint64_t generation_ = 0;
  // The rasterising prepare() started, and what it is for.
  std::unique_ptr<PaintingAhead> ahead_;
  Key aheadKey_;
};

}  // namespace eng
