#include "engine/render/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/log.h"

namespace eng {

bool writePng(const std::string& path, const Image& image) {
  if (image.empty()) {
    logf("screenshot {} not written: empty image", path);
    return false;
  }
  // Image pixels are bytes R, G, B, A in memory order, which is what stb expects.
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    logf("screenshot {} not written", path);
    return false;
  }
  return true;
}

}  // namespace eng
