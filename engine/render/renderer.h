#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/draw_context.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace eng {

class Camera;
class Drawable;

/// The rendering system: owns the window (or an offscreen surface), draws the world through the main
/// camera in depth order, then the screen-space overlays (the UI), and raises the visibility hooks.
///
/// Obtain it with engine.system<Renderer>(). Until open() succeeds it makes no SDL call, but still
/// tracks renderers and cameras and raises the visibility hooks every frame, so headless runs
/// see the same becameVisible/becameInvisible events as windowed ones.
class Renderer : public System {
 public:
  struct Options {
    /// A resizable window; otherwise an offscreen surface drawn by SDL's software renderer.
    bool windowed = true;
    int width = 1280, height = 720;  ///< window or surface size, pixels
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Tumbledown";
  };
  /// Draws screen-space content after the world; gets the output size in the viewport.
  using Overlay = std::function<void(SDL_Renderer*, const Viewport&)>;

  explicit Renderer(Engine& e);
  ~Renderer() override;

  /// Opens the window or the offscreen surface. Returns false (and logs SDL's reason) on failure;
  /// the game then runs without drawing. Reopening closes the previous one first.
  bool open(const Options& o);
  void close();
  bool isOpen() const { return sdl_ != nullptr; }
  /// True when `e` has a renderer and it is open: what is made now will be drawn.
  static bool openIn(const Engine& e);
  bool isWindowed() const { return window_ != nullptr; }

  /// Draws the frame and shows it (windowed). Does nothing when not open.
  void render();
  /// Draws the frame without showing it; what a screenshot reads.
  void drawFrame();
  /// Draws the current state and writes it as a PNG. False when not open or not written.
  bool saveScreenshot(const std::string& path);
  /// Draws the current state and returns its pixels (empty image when not open).
  Image capture();

  /// Handles window-level keys: F11 toggles fullscreen. Feed it every SDL event.
  void handleEvent(const SDL_Event& e);
  void toggleFullscreen();

  /// The output size and its letterboxed 16:9 world area; the reference 1280x720 when not open.
  Viewport viewport() const;
  SDL_Renderer* sdlRenderer() const { return sdl_; }
  SDL_Window* window() const { return window_; }
  /// The offscreen surface drawn into when not windowed (null with a window or when not open).
  SDL_Surface* offscreenSurface() const { return surface_; }

  /// Adds an overlay, drawn in order of addition after the world; `prepare`, if given, is called
  /// before the world is drawn, to start work the draw will use. Returns an id for removeOverlay.
  int addOverlay(Overlay draw, Overlay prepare = {});
  void removeOverlay(int id);

  /// The main camera (see Camera::main).
  Camera* mainCamera() const;
  /// The renderers in the order they would be drawn now (far first, nearest last); for tools and
  /// tests. Only those shown and in view.
  const std::vector<Drawable*>& drawOrder();

  // ---- registration, used by Drawable and Camera ----
  void add(Drawable& d);
  void remove(Drawable& d);
  void addCamera(Camera& c);
  void removeCamera(Camera& c);

  /// Visibility: compares each renderer's bounds with the main camera's view.
  void frameEnd() override;

 private:
  struct SortItem {
    float depth;
    std::uint64_t serial;
    Drawable* d;
  };
  void compact();
  void sortVisible();
  static void notify(Drawable& d, bool visible);

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  void* frameMemory_ = nullptr;  // the offscreen surface's pixels, when mapped here (see open)
  size_t frameBytes_ = 0;
  std::thread framePrefault_;  // maps those pages in while the first frame's scene is built
  bool fonts_ = false, videoInit_ = false;

  std::vector<Drawable*> drawables_;  // creation order; removed ones are nulled, then compacted
  std::vector<Camera*> cameras_;
  bool dirty_ = false;
  std::uint64_t nextSerial_ = 1;
  std::vector<SortItem> sortBuf_;
  std::vector<Drawable*> order_;
  struct OverlayEntry {
    int id;
    Overlay draw;
    Overlay prepare;  // called before the world is drawn, if set
  };
  std::vector<OverlayEntry> overlays_;
  int nextOverlay_ = 1;
  DrawContext ctx_;
};

}  // namespace eng
