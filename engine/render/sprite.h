#pragma once
#include <memory>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace eng {

/// A picture to draw: a region of a shared texture, a pivot and a scale. A value type; copies
/// share the texture (and its readable pixels).
struct Sprite {
  std::shared_ptr<Texture> texture;
  /// Region of the texture in pixels (x from the left, y from the top); empty = the whole texture.
  int rectX = 0, rectY = 0, rectW = 0, rectH = 0;
  /// The point the object's position sits on, from the region's bottom-left corner (0..1).
  Vec2 pivot{0.5f, 0.5f};
  /// Texture pixels per world unit.
  float pixelsPerUnit = 100.0f;

  /// A sprite of the whole image (moved into a new texture).
  static Sprite fromImage(Image image, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

  /// A sprite of an image painted the first time it is drawn or read (see `Texture::painted`).
  static Sprite painted(int width, int height, std::function<Image()> paint, Vec2 pivot = {0.5f, 0.5f},
                        float pixelsPerUnit = 100.0f);
  /// A sprite of an image painted at once on a helper thread (see `Texture::paintedAhead`).
  static Sprite paintedAhead(int width, int height, std::function<Image()> paint, Vec2 pivot = {0.5f, 0.5f},
                             float pixelsPerUnit = 100.0f);
  /// `paintedAhead` where the picture will be drawn (`drawn`: its engine has a renderer open),
  /// `painted` where it will not: a process that draws nothing paints it only if it is ever read.
  static Sprite paintedWhereDrawn(bool drawn, int width, int height, std::function<Image()> paint,
                                  Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

  /// Has a picture to draw; asks nothing of a texture that is not painted yet.
  bool valid() const { return texture && texture->width() > 0 && texture->height() > 0; }
  int width() const { return rectW > 0 ? rectW : (texture ? texture->width() : 0); }
  int height() const { return rectH > 0 ? rectH : (texture ? texture->height() : 0); }
  /// Size in world units at scale 1.
  Vec2 worldSize() const { return {width() / pixelsPerUnit, height() / pixelsPerUnit}; }
  /// The local-space rectangle (world units, scale 1) relative to the pivot.
  Rect localRect() const;
  /// The pixel at (x, y) of the region, x from the left and y from the top; readable at any time.
  Color pixel(int x, int y) const;
};

}  // namespace eng
