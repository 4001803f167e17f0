#include "engine/render/ttf_library.h"

#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace eng {

namespace {

TtfLibrary open() {
  TtfLibrary t;
  // The soname of the SDL2_ttf 2.x ABI the headers describe.
  SharedLibrary lib("libSDL2_ttf-2.0.so.0", "SDL2_ttf");
  lib.symbol("TTF_Init", t.Init);
  lib.symbol("TTF_Quit", t.Quit);
  lib.symbol("TTF_OpenFont", t.OpenFont);
  lib.symbol("TTF_OpenFontRW", t.OpenFontRW);
  lib.symbol("TTF_CloseFont", t.CloseFont);
  lib.symbol("TTF_SetFontWrappedAlign", t.SetFontWrappedAlign);
  lib.symbol("TTF_RenderUTF8_Blended", t.RenderUTF8_Blended);
  lib.symbol("TTF_RenderUTF8_Blended_Wrapped", t.RenderUTF8_Blended_Wrapped);
  if (std::string why = lib.failure(); !why.empty()) {
    t = TtfLibrary{};
    t.error = std::move(why);
    return t;
  }
  t.loaded = true;
  return t;
}

}  // namespace

const TtfLibrary& ttfLibrary() {
  // Never closed, as when it was linked. The first caller opens it; others wait for that caller.
  static const TtfLibrary library = open();
  return library;
}

void startLoadingTtf() {
  try {
    // Detached: the opening is short, and ttfLibrary() waits for it wherever it is first needed.
    std::thread([] { ttfLibrary(); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: opened on first use.
  }
}

}  // namespace eng
