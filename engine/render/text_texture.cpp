#include "engine/render/text_texture.h"

#include <SDL.h>

#include <mutex>

#include "engine/render/fonts.h"
#include "engine/render/gpu_context.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/render/ttf_library.h"

namespace eng {

namespace {

// The text in white on clear pixels (any thread); empty when there is no font. The pixels are in
// the font renderer's own order (kTextFormat), not Image's usual one: the texture is made in that
// format, as SDL would make it from the font's surface, so text blends exactly as it always has.
constexpr Uint32 kTextFormat = SDL_PIXELFORMAT_ARGB8888;
Image rasterise(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align) {
  // All of it under the fonts' lock: FreeType serves one thread at a time, and SDL shares the
  // surfaces' pixel formats between them without telling the thread checker.
  std::lock_guard<std::mutex> guard(Fonts::lock());
  TTF_Font* font = Fonts::get(bold, pixelSize);
  if (!font) return {};
  const TtfLibrary& ttf = ttfLibrary();  // loaded: there is a font
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s;
  if (wrapWidth > 0 || text.find('\n') != std::string::npos) {
    ttf.SetFontWrappedAlign(font, align == 1
                                      ? TTF_WRAPPED_ALIGN_CENTER
                                      : (align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_LEFT));
    s = ttf.RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
  } else {
    s = ttf.RenderUTF8_Blended(font, text.c_str(), white);
  }
  if (!s) return {};
  Image img(s->w, s->h);
  if (SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, kTextFormat, img.pixels.data(),
                        s->w * 4) != 0)
    img = {};
  SDL_FreeSurface(s);
  return img;
}

}  // namespace

TextTexture::TextTexture() = default;

TextTexture::~TextTexture() { release(); }

void TextTexture::release() {
  if (tex_ && generation_ == GpuContext::generation && GpuContext::renderer) SDL_DestroyTexture(tex_);
  tex_ = nullptr;
}

void TextTexture::prepare(std::string_view text, int pixelSize, bool bold, int wrapWidth, int align) {
  if (!GpuContext::renderer || text.empty() || tex_ || !key_.text.empty()) return;
  if (ahead_ && aheadKey_.same(text, pixelSize, bold, wrapWidth, align)) return;
  aheadKey_ = {std::string(text), pixelSize, wrapWidth, align, bold};
  ahead_ = std::make_unique<PaintingAhead>(
      [k = aheadKey_] { return rasterise(k.text, k.size, k.bold, k.wrap, k.align); });
}

SDL_Texture* TextTexture::get(std::string_view text, int pixelSize, bool bold, int wrapWidth, int align) {
  if (!GpuContext::renderer || text.empty()) return nullptr;
  if (generation_ == GpuContext::generation && key_.same(text, pixelSize, bold, wrapWidth, align))
    return tex_;  // also caches a failure, so a missing font is not retried every frame
  release();
  generation_ = GpuContext::generation;
  key_ = {std::string(text), pixelSize, wrapWidth, align, bold};
  w_ = h_ = 0;
  Image img;
  if (ahead_ && aheadKey_.same(text, pixelSize, bold, wrapWidth, align)) {
    img = ahead_->take();
  } else {
    if (ahead_) ahead_->take();  // settings changed before their first draw: not needed
    img = rasterise(key_.text, pixelSize, bold, wrapWidth, align);
  }
  ahead_.reset();
  if (img.empty()) return nullptr;
  tex_ =
      SDL_CreateTexture(GpuContext::renderer, kTextFormat, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!tex_) return nullptr;
  SDL_UpdateTexture(tex_, nullptr, img.pixels.data(), img.width * 4);
  SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
  w_ = img.width;
  h_ = img.height;
  return tex_;
}

}  // namespace eng
