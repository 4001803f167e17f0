#pragma once
#include <cstdint>
#include <string>

#include "engine/render/image.h"

namespace eng {

/// Writes an image as a PNG file. Returns false (and logs why) when the file cannot be written.
bool writePng(const std::string& path, const Image& image);
/// The same for pixels held elsewhere: `height` rows of `width` pixels, bytes R, G, B, A in memory
/// order, each row `pitch` bytes after the one above it.
bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height, int pitch);

}  // namespace eng
