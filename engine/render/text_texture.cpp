#include "engine/render/text_texture.h"

#include <SDL.h>

#include "engine/render/fonts.h"
#include "engine/render/gpu_context.h"
#include "engine/render/ttf_library.h"

namespace eng {

TextTexture::~TextTexture() { release(); }

void TextTexture::release() {
  if (tex_ && generation_ == GpuContext::generation && GpuContext::renderer) SDL_DestroyTexture(tex_);
  tex_ = nullptr;
}

SDL_Texture* TextTexture::get(std::string_view text, int pixelSize, bool bold, int wrapWidth, int align) {
  if (!GpuContext::renderer || text.empty()) return nullptr;
  const bool same = generation_ == GpuContext::generation && text == text_ && pixelSize == size_ &&
                    bold == bold_ && wrapWidth == wrap_ && align == align_;
  if (same) return tex_;  // also caches a failure, so a missing font is not retried every frame
  release();
  generation_ = GpuContext::generation;
  text_.assign(text);
  size_ = pixelSize;
  bold_ = bold;
  wrap_ = wrapWidth;
  align_ = align;
  w_ = h_ = 0;
  TTF_Font* font = Fonts::get(bold, pixelSize);
  if (!font) return nullptr;
  const TtfLibrary& ttf = ttfLibrary();  // loaded: there is a font
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s;
  if (wrapWidth > 0 || text_.find('\n') != std::string::npos) {
    ttf.SetFontWrappedAlign(font, align == 1
                                      ? TTF_WRAPPED_ALIGN_CENTER
                                      : (align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_LEFT));
    s = ttf.RenderUTF8_Blended_Wrapped(font, text_.c_str(), white, static_cast<Uint32>(wrapWidth));
  } else {
    s = ttf.RenderUTF8_Blended(font, text_.c_str(), white);
  }
  if (!s) return nullptr;
  tex_ = SDL_CreateTextureFromSurface(GpuContext::renderer, s);
  w_ = s->w;
  h_ = s->h;
  SDL_FreeSurface(s);
  if (tex_) SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
  return tex_;
}

}  // namespace eng
