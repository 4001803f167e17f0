#include "engine/render/ttf_library.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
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
  lib.symbol("TTF_SetFontHinting", t.SetFontHinting);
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

// The helper that opens the library ahead of its first use. Waited for by that first use, or at
// exit: a launch that gives up before drawing (a profile in use, a content error) must not leave it
// running the new libraries' constructors while the program is torn down. Detached rather than
// joined, so that a child forked meanwhile (as D-Bus does to start its daemon) holds no thread that
// it would have to join.
struct Loader {
  std::mutex m;
  std::condition_variable done;
  bool running = false;
  bool waitAtExit = false;
  void wait() {
    std::unique_lock<std::mutex> lock(m);
    done.wait(lock, [this] { return !running; });
  }
};

Loader& loader() {
  static auto* l = new Loader;  // never destroyed: the helper may still be leaving it at exit
  return *l;
}

const TtfLibrary& opened() {
  // Never closed nor destroyed, as when it was linked: text drawn by a static's destructor at exit
  // still finds it. The first caller opens it; others wait for that caller.
  static const TtfLibrary* library = new TtfLibrary(open());
  return *library;
}

}  // namespace

const TtfLibrary& ttfLibrary() {
  loader().wait();
  return opened();
}

void startLoadingTtf() {
  Loader& l = loader();
  std::lock_guard<std::mutex> lock(l.m);
  if (l.running) return;
  if (!l.waitAtExit) l.waitAtExit = std::atexit([] { loader().wait(); }) == 0;
  try {
    std::thread([&l] {
      opened();
      std::lock_guard<std::mutex> lock(l.m);
      l.running = false;
      l.done.notify_all();
    }).detach();
    l.running = true;
  } catch (const std::system_error&) {
    // No thread to be had: opened on first use.
  }
}

}  // namespace eng
