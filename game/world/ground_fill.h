#pragma once
#include "engine/core/math.h"
#include "engine/render/drawable.h"

namespace game {

/// The earth under a floor piece: a quad hanging straight down from the piece's underside, so that
/// pieces at different tilts join into one hill with no sky showing through at the joints. Drawn
/// behind the piece's own picture, in one colour (a uniform fill is the software renderer's fast path).
class GroundFill : public eng::Drawable {
 public:
  float length = 1;  ///< the piece's length along its x axis, world units
  float depth = 60;  ///< how far the fill reaches below the surface, world units
  eng::Color colour{0.55f, 0.38f, 0.25f, 1};

  eng::Rect bounds() const override;
  void draw(eng::DrawContext& ctx) override;

 private:
  void corners(eng::Vec2& a, eng::Vec2& b) const;

  // The last bounds and what they were made from: a piece lies still once laid, and the renderer
  // asks every frame.
  struct BoundsKey {
    eng::Vec2 position{}, scale{};
    float rotation = 0, length = 0, depth = 0;
    bool operator==(const BoundsKey&) const = default;
  };
  mutable BoundsKey boundsKey_;
  mutable eng::Rect bounds_;
  mutable bool boundsKept_ = false;
};

}  // namespace game
