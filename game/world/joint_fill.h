#pragma once
#include "engine/core/math.h"
#include "engine/render/drawable.h"

namespace game {

/// The earth at a joint where the slope bends upwards (the next piece is tilted up from this
/// one). Both pieces' pictures end square to their own surface, which leaves a wedge under the
/// joint between this piece's end and the next piece's start. This fills it with the strata of
/// this piece's end, bent round the joint, so the ground runs on without a seam. Drawn in front
/// of the earth under the pieces and behind their pictures.
class JointFill : public eng::Drawable {
 public:
  float length = 1;     ///< the piece's length along its x axis, world units
  float thickness = 3;  ///< how deep its picture reaches below the surface, world units
  /// The next piece's tilt minus this one's, degrees; set when the next piece is laid. Only a
  /// bend upwards (positive) leaves a wedge.
  float bend = 0;

  /// Largest step of the fan, degrees.
  static constexpr float kStep = 6;

  eng::Rect bounds() const override;
  void draw(eng::DrawContext& ctx) override;

 private:
  /// The joint and the ray of the fan at `deg` from this piece's end, scaled to `thickness`.
  eng::Vec2 joint() const;
  eng::Vec2 ray(float deg) const;
};

}  // namespace game
