#pragma once
#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace eng {

/// Draws a sprite at its object's world transform (position on the sprite's pivot, rotation, scale).
class SpriteRenderer : public Drawable {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(Sprite s) : sprite(std::move(s)) {}

  Sprite sprite;
  /// Multiplies the sprite's colours.
  Color color{1, 1, 1, 1};
  /// Mirrors the sprite left-right about its pivot.
  bool flipX = false;
  bool flipY = false;

  /// The rotated, scaled sprite's bounding box; a point at the position when there is no sprite.
  Rect bounds() const override;
  void draw(DrawContext& ctx) override;
};

}  // namespace eng
