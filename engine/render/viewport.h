#pragma once

namespace eng {

/// Where a frame is drawn, in output pixels (x from the left, y from the top).
struct Viewport {
  int outputWidth = 0, outputHeight = 0;  ///< the whole window or offscreen surface
  /// The 16:9 area the world is drawn in, centred, with bars on the other sides.
  int worldX = 0, worldY = 0, worldWidth = 0, worldHeight = 0;

  /// The letterboxed 16:9 area of an output of w x h pixels.
  static Viewport letterboxed(int w, int h) {
    Viewport v;
    v.outputWidth = w;
    v.outputHeight = h;
    if (w * 9 > h * 16) {  // wider than 16:9: bars left and right
      v.worldHeight = h;
      v.worldWidth = (h * 16 + 4) / 9;
    } else {
      v.worldWidth = w;
      v.worldHeight = (w * 9 + 8) / 16;
    }
    v.worldX = (w - v.worldWidth) / 2;
    v.worldY = (h - v.worldHeight) / 2;
    return v;
  }
};

}  // namespace eng
