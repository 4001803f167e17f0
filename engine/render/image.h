#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng {

/// A readable RGBA image in memory (8 bits per channel, straight alpha, rows top to bottom).
/// Procedural art paints into these; the renderer uploads them as textures.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAABBGGRR, i.e. bytes R, G, B, A in memory order

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}

  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  std::uint32_t& at(int x, int y) {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }

  static std::uint32_t pack(Color c) {
    auto b = [](float v) { return static_cast<std::uint32_t>(clamp01(v) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
  }
  static Color unpack(std::uint32_t p) {
    return {static_cast<float>(p & 255) / 255.0f, static_cast<float>((p >> 8) & 255) / 255.0f,
            static_cast<float>((p >> 16) & 255) / 255.0f, static_cast<float>((p >> 24) & 255) / 255.0f};
  }
  /// Alpha of the pixel, 0..255.
  std::uint8_t alpha(int x, int y) const { return static_cast<std::uint8_t>(at(x, y) >> 24); }
};

}  // namespace eng
