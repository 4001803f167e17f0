#include "engine/render/fonts.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

TTF_Font* Fonts::get(bool bold, int pixelSize) {
  if (!ready_) return nullptr;
  pixelSize = std::clamp(pixelSize, 4, 400);
  for (const Entry& e : open_)
    if (e.bold == bold && e.size == pixelSize) return e.font;
  const std::string& path = bold ? boldPath : regularPath;
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) {
    if (!warned_) logf("font {} not opened: {}", path, TTF_GetError());
    warned_ = true;
    return nullptr;
  }
  open_.push_back({bold, pixelSize, f});
  return f;
}

void Fonts::startUp() {
  ready_ = true;
  warned_ = false;
}

void Fonts::shutDown() {
  for (const Entry& e : open_) TTF_CloseFont(e.font);
  open_.clear();
  ready_ = false;
}

}  // namespace eng
