#pragma once
#include <mutex>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {

/// The game's fonts, opened on demand per pixel size and kept until the renderer closes.
/// Available only while a renderer is open (the renderer starts and stops SDL_ttf).
class Fonts {
 public:
  /// Font files; settings with the system's DejaVu Sans as default. Change before the first text.
  static inline std::string regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static inline std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  /// The font at `pixelSize` (clamped to 4..400), or nullptr when fonts are not available or the
  /// file cannot be read (said once in the log). Hold lock() around it and every use of the font:
  /// text is also rasterised on the helper threads, and FreeType serves one thread at a time.
  static TTF_Font* get(bool bold, int pixelSize);
  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }

  /// Called by the renderer as it opens and closes. SDL_ttf itself is started at the first text
  /// (waiting for the library if it is still being opened) and stopped by shutDown().
  static void startUp();
  static void shutDown();

 private:
  struct Entry {
    bool bold;
    int size;
    TTF_Font* font;
  };
  // A font file mapped into memory once and shared by every size opened from it.
  struct File {
    std::string path;
    void* data;
    size_t size;
  };
  static const File* file(const std::string& path);
  static bool start();  // SDL_ttf started once after startUp(); false when it cannot be
  static inline std::vector<Entry> open_;
  static inline std::vector<File> files_;
  static inline bool wanted_ = false, tried_ = false, ready_ = false, warned_ = false;
};

}  // namespace eng
