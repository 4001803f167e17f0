/*
 * Builds sprites on a newly made texture, from a finished image or from a painter run later or on
 * a helper thread, and answers questions about their area and pixels. The factories leave the
 * region at zero, which means the whole texture.
 */
#include "engine/render/sprite.h"

namespace eng {

Sprite Sprite::fromImage(Image image, Vec2 pivot, float pixelsPerUnit) {
  Sprite s;
  s.texture = Texture::create(std::move(image));
  s.pivot = pivot;
  s.pixelsPerUnit = pixelsPerUnit;
  return s;
}

Sprite Sprite::painted(int width, int height, std::function<Image()> paint, Vec2 pivot, float pixelsPerUnit) {
  Sprite s;
  s.texture = Texture::painted(width, height, std::move(paint));
  s.pivot = pivot;
  s.pixelsPerUnit = pixelsPerUnit;
  return s;
}

Sprite Sprite::paintedAhead(int width, int height, std::function<Image()> paint, Vec2 pivot,
                            float pixelsPerUnit) {
  Sprite s;
  s.texture = Texture::paintedAhead(width, height, std::move(paint));
  s.pivot = pivot;
  s.pixelsPerUnit = pixelsPerUnit;
  return s;
}

Rect Sprite::localRect() const {
  const Vec2 size = worldSize();
  // The pivot becomes the origin: a 2 x 1 unit sprite with pivot (0.5, 0.25) gives x -1, y -0.25,
  // width 2, height 1.
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Sprite Sprite::paintedWhereDrawn(bool drawn, int width, int height, std::function<Image()> paint, Vec2 pivot,
                                 float pixelsPerUnit) {
  return drawn ? paintedAhead(width, height, std::move(paint), pivot, pixelsPerUnit)
               : painted(width, height, std::move(paint), pivot, pixelsPerUnit);
}

Color Sprite::pixel(int x, int y) const {
  if (!texture) return {0, 0, 0, 0};
  const int px = rectX + x, py = rectY + y;
  // Paints a texture still waiting for its painter, so a first read can be slow.
  const Image& img = texture->image();
  return img.contains(px, py) ? Image::unpack(img.at(px, py)) : Color{0, 0, 0, 0};
}

}  // namespace eng
