#pragma once
#include <string>

#include "engine/render/image.h"

namespace eng {

/// Writes an image as a PNG file. Returns false (and logs why) when the file cannot be written.
bool writePng(const std::string& path, const Image& image);

}  // namespace eng
