#include "engine/render/png_writer.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>

// stb's own deflate is slow at its default level; zlib's fastest level costs a few percent of file
// size and takes a fraction of the time (a screenshot is written while the player waits).
static unsigned char* pngDeflate(unsigned char* data, int length, int* outLength, int /*quality*/) {
  *outLength = 0;
  if (length < 0) return nullptr;
  uLongf bound = compressBound(static_cast<uLong>(length));
  if (bound > static_cast<uLongf>(INT_MAX)) return nullptr;
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  if (compress2(out, &bound, data, static_cast<uLong>(length), 1) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(bound);
  return out;
}

#define STBIW_ZLIB_COMPRESS pngDeflate
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

namespace {
struct Sink {
  FILE* f;
  bool ok;
};
void put(void* ctx, void* data, int size) {
  auto* s = static_cast<Sink*>(ctx);
  if (s->ok && std::fwrite(data, 1, static_cast<size_t>(size), s->f) != static_cast<size_t>(size))
    s->ok = false;
}
}  // namespace

bool writePng(const std::string& path, const Image& image) {
  if (image.empty()) {
    logf("screenshot {} not written: empty image", path);
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    logf("screenshot {} not written: {}", path, std::strerror(errno));
    return false;
  }
  // stb's own file writer ignores write errors: a full disk would pass for a written file.
  Sink sink{f, true};
  // Image pixels are bytes R, G, B, A in memory order, which is what stb expects.
  const bool encoded = stbi_write_png_to_func(put, &sink, image.width, image.height, 4, image.pixels.data(),
                                              image.width * 4) != 0;
  int err = sink.ok ? 0 : (errno ? errno : EIO);
  if ((std::fflush(f) != 0 || std::ferror(f)) && !err) err = errno ? errno : EIO;
  if (std::fclose(f) != 0 && !err) err = errno ? errno : EIO;
  if (!encoded || err) {
    logf("screenshot {} not written: {}", path, encoded ? std::strerror(err) : "encoding failed");
    return false;
  }
  return true;
}

}  // namespace eng
