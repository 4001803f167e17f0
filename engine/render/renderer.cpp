#include "engine/render/renderer.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/fill.h"
#include "engine/render/fonts.h"
#include "engine/render/gpu_context.h"
#include "engine/render/png_writer.h"

namespace eng {

namespace {

// The offscreen frame, zeroed as SDL's own would be. The system maps and clears each of its pages
// on the first touch (900 of them for a 1280x720 frame), so a helper thread touches them all at
// once, while the first frame's scene is built, and the first frame waits for it (see drawFrame).
// Page by page: one call that maps the whole range holds the process's memory map for about a
// millisecond, and every other thread that maps memory meanwhile (the scene's picture helpers
// starting, large allocations) waited for it. The pages are the ordinary small ones: asked for in
// 2 MB pages, the system would sometimes stop to gather free memory for them, which held up the
// whole launch by 2 to 10 ms, one launch in two.
//
// A closed renderer's frame is kept for the next one of the same size (a test's next renderer, the
// same launch's next screenshot size) rather than unmapped: its pages are mapped already, and at
// exit the system takes them back with the rest of the process, without the cross-CPU flush that
// an unmap of 900 pages costs (a quarter to half a millisecond here).
struct SpareFrame {
  void* memory = nullptr;
  size_t bytes = 0;
};
SpareFrame g_spare;

void keepOrUnmap(void* memory, size_t bytes) {
  if (!g_spare.memory) {
    g_spare = {memory, bytes};
  } else {
    munmap(memory, bytes);
  }
}

SDL_Surface* offscreenFrame(int w, int h, void*& memory, size_t& bytes, std::thread& prefault) {
  const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  if (g_spare.memory && g_spare.bytes == size) {
    void* m = std::exchange(g_spare.memory, nullptr);
    g_spare.bytes = 0;
    std::memset(m, 0, size);  // as fresh pages would be
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(m, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (s) {
      memory = m;
      bytes = size;
      return s;
    }
    munmap(m, size);
  }
  void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m != MAP_FAILED) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(m, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (s) {
      memory = m;
      bytes = size;
      try {
        prefault = std::thread([m, size] {
          const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
          auto* bytes = static_cast<volatile unsigned char*>(m);
          for (size_t i = 0; i < size; i += page) bytes[i] = 0;  // the pixels stay zero
        });
      } catch (const std::system_error&) {
        // No thread to be had: the first frame maps the pages as it draws.
      }
      return s;
    }
    munmap(m, size);
  }
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

bool Renderer::openIn(const Engine& e) {
  const auto* r = e.findSystem<Renderer>();
  return r && r->isOpen();
}

Renderer::Renderer(Engine& e) : engine_(e) {
  drawables_.reserve(512);
  sortBuf_.reserve(512);
  order_.reserve(512);
  ctx_.vertices.reserve(1024);
  ctx_.indices.reserve(1536);
}

Renderer::~Renderer() {
  close();
  // Components outlive nothing here: the engine frees every object before its systems. Still, never
  // leave them pointing at a dead system.
  for (Drawable* d : drawables_)
    if (d) d->renderer_ = nullptr;
  for (Camera* c : cameras_)
    if (c) c->renderer_ = nullptr;
}

bool Renderer::open(const Options& o) {
  close();
  const int w = std::max(1, o.width), h = std::max(1, o.height);
  if (o.windowed) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logf("video not started: {}", SDL_GetError());
        return false;
      }
      videoInit_ = true;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
      logf("window not opened: {}", SDL_GetError());
      close();
      return false;
    }
    sdl_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  } else {
    // Nearest sampling keeps offscreen frames exact and the software renderer fast.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    surface_ = offscreenFrame(w, h, frameMemory_, frameBytes_, framePrefault_);
    if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
  }
  if (!sdl_) {
    logf("renderer not created: {}", SDL_GetError());
    close();
    return false;
  }
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  Fonts::startUp();
  fonts_ = true;
  GpuContext::renderer = sdl_;
  ++GpuContext::generation;
  engine_.drawnPoses().setEnabled(true);  // frames are drawn from now on: bodies glide between steps
  return true;
}

void Renderer::close() {
  engine_.drawnPoses().setEnabled(false);
  if (fonts_) {
    Fonts::shutDown();
    fonts_ = false;
  }
  if (GpuContext::renderer == sdl_ && sdl_) {
    GpuContext::renderer = nullptr;
    ++GpuContext::generation;
  }
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (framePrefault_.joinable()) framePrefault_.join();  // before its pages go
  if (frameMemory_) keepOrUnmap(frameMemory_, frameBytes_);
  frameMemory_ = nullptr;
  frameBytes_ = 0;
  sdl_ = nullptr;
  window_ = nullptr;
  surface_ = nullptr;
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInit_ = false;
}

Viewport Renderer::viewport() const {
  int w = 1280, h = 720;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
  return Viewport::letterboxed(w, h);
}

void Renderer::handleEvent(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
}

void Renderer::toggleFullscreen() {
  if (!window_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int Renderer::addOverlay(Overlay draw, Overlay prepare) {
  overlays_.push_back({nextOverlay_, std::move(draw), std::move(prepare)});
  return nextOverlay_++;
}

void Renderer::removeOverlay(int id) {
  std::erase_if(overlays_, [id](const OverlayEntry& o) { return o.id == id; });
}

// ---------------------------------------------------------------- registration

void Renderer::add(Drawable& d) {
  if (d.renderer_) return;
  d.renderer_ = this;
  d.serial_ = nextSerial_++;
  d.seen_ = false;
  d.index_ = drawables_.size();
  drawables_.push_back(&d);
}

void Renderer::remove(Drawable& d) {
  if (d.renderer_ != this) return;
  d.renderer_ = nullptr;
  // Nulled, not erased: this can run from a visibility hook while the list is being walked.
  drawables_[d.index_] = nullptr;
  dirty_ = true;
}

void Renderer::addCamera(Camera& c) {
  if (c.renderer_) return;
  c.renderer_ = this;
  cameras_.push_back(&c);
}

void Renderer::removeCamera(Camera& c) {
  if (c.renderer_ != this) return;
  c.renderer_ = nullptr;
  std::erase(cameras_, &c);
}

Camera* Renderer::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->namedMain_ && c->isActiveAndEnabled() && !c->object().destroyPending()) return c;
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled() && !c->object().destroyPending()) return c;
  return nullptr;
}

void Renderer::compact() {
  if (!dirty_) return;
  std::erase(drawables_, nullptr);
  for (size_t i = 0; i < drawables_.size(); ++i) drawables_[i]->index_ = i;
  dirty_ = false;
}

// ---------------------------------------------------------------- visibility

void Renderer::notify(Drawable& d, bool visible) {
  SceneObject& o = d.object();
  // By index: a hook may add components to its object.
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (!c->enabled()) continue;
    if (visible)
      c->becameVisible();
    else
      c->becameInvisible();
  }
}

namespace {

/// Some component of the object has a visibility hook: only then is its renderers' view tested.
/// Most of a scene's pictures (ground, scenery, labels) have none, and their bounds would be
/// worked out every frame for nobody (also where nothing is drawn: a headless race host).
bool watched(const SceneObject& o) {
  for (const auto& c : o.components())
    if (c->watchesVisibility()) return true;
  return false;
}

}  // namespace

void Renderer::frameEnd() {
  compact();
  const Camera* cam = mainCamera();
  const Rect view = cam ? cam->viewRect() : Rect{};
  // By index, re-reading the list: hooks may spawn renderers (seen from the next frame) or
  // destroy them (nulled in place).
  const size_t n = drawables_.size();
  for (size_t i = 0; i < n; ++i) {
    Drawable* d = drawables_[i];
    if (!d) continue;
    if (!watched(d->object())) {
      d->seen_ = false;  // nobody to tell; a watcher added later hears of the view at once
      continue;
    }
    const bool now = cam && d->shown() && !d->object().destroyPending() && d->bounds().overlaps(view);
    if (now == d->seen_) continue;
    d->seen_ = now;
    notify(*d, now);
  }
}

// ---------------------------------------------------------------- drawing

void Renderer::sortVisible() {
  compact();
  sortBuf_.clear();
  order_.clear();
  const Camera* cam = mainCamera();
  if (!cam) return;
  const Rect view = cam->viewRect();
  for (Drawable* d : drawables_)
    if (d && d->shown() && d->bounds().overlaps(view)) sortBuf_.push_back({d->sortDepth(), d->serial_, d});
  // Far first; equal depths in creation order, so a later object lies on top.
  std::sort(sortBuf_.begin(), sortBuf_.end(), [](const SortItem& a, const SortItem& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.serial < b.serial;
  });
  for (const SortItem& s : sortBuf_) order_.push_back(s.d);
}

const std::vector<Drawable*>& Renderer::drawOrder() {
  sortVisible();
  return order_;
}

void Renderer::drawFrame() {
  if (!sdl_) return;
  const Viewport vp = viewport();
  // Work the overlays can start for their draw runs beside the world's (the UI's new texts).
  for (size_t i = 0; i < overlays_.size(); ++i)
    if (overlays_[i].prepare) overlays_[i].prepare(sdl_, vp);
  if (framePrefault_.joinable()) framePrefault_.join();  // it writes the pages the frame draws on
  SDL_RenderSetClipRect(sdl_, nullptr);
  Camera* cam = mainCamera();
  // The bars beside the world are black; with none (a 16:9 output) the camera's opaque background
  // covers every pixel, and clearing first would only write the frame twice.
  const bool bars =
      vp.worldX > 0 || vp.worldY > 0 || vp.worldWidth < vp.outputWidth || vp.worldHeight < vp.outputHeight;
  if (!cam || bars) {
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
  }
  if (cam) {
    // The world as drawn: bodies between their last two step poses, the camera on them.
    const DrawnPoses::Shown shown(engine_.drawnPoses(), engine_.stepFraction());
    const SDL_Rect world{vp.worldX, vp.worldY, vp.worldWidth, vp.worldHeight};
    const SDL_Color bg = toSdl(cam->background);
    fillRect(sdl_, surface_,
             SDL_FRect{static_cast<float>(world.x), static_cast<float>(world.y), static_cast<float>(world.w),
                       static_cast<float>(world.h)},
             {bg.r, bg.g, bg.b, 255});
    SDL_RenderSetClipRect(sdl_, &world);
    ctx_.sdl = sdl_;
    ctx_.view = cam->viewRect();
    ctx_.viewport = vp;
    ctx_.pixelsPerUnit = static_cast<float>(vp.worldHeight) / ctx_.view.h;
    sortVisible();
    for (Drawable* d : order_) d->draw(ctx_);
    SDL_RenderSetClipRect(sdl_, nullptr);
  }
  for (size_t i = 0; i < overlays_.size(); ++i) overlays_[i].draw(sdl_, vp);
}

void Renderer::render() {
  if (!sdl_) return;
  drawFrame();
  if (window_) SDL_RenderPresent(sdl_);
}

Image Renderer::capture() {
  if (!sdl_) return {};
  drawFrame();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  Image img(w, h);
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), w * 4) != 0) {
    logf("frame not read: {}", SDL_GetError());
    return {};
  }
  return img;
}

bool Renderer::saveScreenshot(const std::string& path) {
  if (!sdl_) {
    logf("screenshot {} not written: no renderer open", path);
    return false;
  }
  // Offscreen, the frame is encoded straight from the surface it was drawn on: no copy of it.
  if (surface_ && surface_->format->format == SDL_PIXELFORMAT_RGBA32) {
    drawFrame();
    SDL_RenderFlush(sdl_);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return writePng(path, capture());
    const bool ok = writePng(path, static_cast<const std::uint8_t*>(surface_->pixels), surface_->w,
                             surface_->h, surface_->pitch);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return ok;
  }
  return writePng(path, capture());
}

}  // namespace eng
