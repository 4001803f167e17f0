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

 private:
  // The last bounds and what they were computed from (most sprites stand still).
  struct BoundsKey {
    Vec2 position{}, scale{};
    float rotation = 0;
    const Texture* texture = nullptr;
    int w = 0, h = 0;
    Vec2 pivot{};
    float pixelsPerUnit = 0;
    bool flipX = false, flipY = false;
    bool operator==(const BoundsKey&) const = default;
  };
  mutable BoundsKey boundsKey_;
  mutable Rect bounds_;
};

}  // namespace eng
