#pragma once
#include <SDL_ttf.h>

#include <string>

namespace eng {

/// SDL_ttf, opened at run time rather than with the program: it and the libraries behind it
/// (FreeType, HarfBuzz, GLib, PNG, Brotli) are a good part of the program's load time. A launch that
/// will draw starts opening them on a helper thread while it reads its profile and content
/// (`startLoadingTtf`); a headless one never loads them.
struct TtfLibrary {
  /// False when the library could not be opened; `error` then says why and no pointer is set.
  bool loaded = false;
  std::string error;

  decltype(&::TTF_Init) Init = nullptr;
  decltype(&::TTF_Quit) Quit = nullptr;
  decltype(&::TTF_OpenFont) OpenFont = nullptr;
  decltype(&::TTF_OpenFontRW) OpenFontRW = nullptr;
  decltype(&::TTF_CloseFont) CloseFont = nullptr;
  decltype(&::TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
  decltype(&::TTF_SetFontHinting) SetFontHinting = nullptr;
  decltype(&::TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
  decltype(&::TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;
};

/// The library, opened on the first call from any thread (a call made while another thread is
/// opening it waits for that); the same object afterwards, whether that worked or not.
const TtfLibrary& ttfLibrary();

/// Starts opening the library on a helper thread and returns at once; a later ttfLibrary() takes
/// the result. Without a thread to be had it is opened on first use instead. A second
/// call while it loads does nothing. The first ttfLibrary() waits for the helper, and so does the exit
/// of a launch that never asked for the library.
void startLoadingTtf();

}  // namespace eng
