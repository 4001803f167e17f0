#include "engine/render/fonts.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "engine/core/log.h"
#include "engine/render/ttf_library.h"

namespace eng {

TTF_Font* Fonts::get(bool bold, int pixelSize) {
  if (!ready_ && !start()) return nullptr;
  pixelSize = std::clamp(pixelSize, 4, 400);
  for (const Entry& e : open_)
    if (e.bold == bold && e.size == pixelSize) return e.font;
  const std::string& path = bold ? boldPath : regularPath;
  // From memory: read through a file, FreeType seeks and reads a few bytes at a time (about 350
  // system calls for each font opened).
  const File* mapped = file(path);
  const TtfLibrary& ttf = ttfLibrary();  // loaded: start() said so
  TTF_Font* f =
      mapped ? ttf.OpenFontRW(SDL_RWFromConstMem(mapped->data, static_cast<int>(mapped->size)), 1, pixelSize)
             : ttf.OpenFont(path.c_str(), pixelSize);
  if (!f) {
    if (!warned_) logf("font {} not opened: {}", path, SDL_GetError());
    warned_ = true;
    return nullptr;
  }
  ttf.SetFontHinting(f, TTF_HINTING_NONE);
  open_.push_back({bold, pixelSize, f});
  return f;
}

const Fonts::File* Fonts::file(const std::string& path) {
  for (const File& f : files_)
    if (f.path == path) return &f;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;  // TTF_OpenFont then says why
  struct stat st {};
  void* data = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < INT_MAX)
    data = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (data == MAP_FAILED) return nullptr;
  files_.push_back({path, data, static_cast<size_t>(st.st_size)});
  return &files_.back();
}

void Fonts::startUp() {
  std::lock_guard<std::mutex> guard(lock());
  wanted_ = true;
  tried_ = ready_ = warned_ = false;
}

bool Fonts::start() {
  if (!wanted_ || tried_) return false;
  tried_ = true;
  // The library is opened on a helper from the program's start (startLoadingTtf): waited for here,
  // at the first text, rather than when the renderer opens, so that a launch builds its first scene
  // meanwhile.
  const TtfLibrary& ttf = ttfLibrary();
  if (!ttf.loaded) {
    logf("fonts not started: {}", ttf.error);
  } else if (ttf.Init() == 0) {  // counted by SDL_ttf: our TTF_Quit undoes only this one
    ready_ = true;
  } else {
    logf("fonts not started: {}", SDL_GetError());
  }
  return ready_;
}

void Fonts::shutDown() {
  std::lock_guard<std::mutex> guard(lock());  // a helper may be rasterising text
  for (const Entry& e : open_) ttfLibrary().CloseFont(e.font);
  open_.clear();
  for (const File& f : files_) munmap(f.data, f.size);
  files_.clear();
  if (ready_) ttfLibrary().Quit();
  wanted_ = tried_ = ready_ = false;
}

}  // namespace eng
