#pragma once
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/drawable.h"

namespace eng {
class SpriteRenderer;
}

namespace game {

class GroundFill;

/// The earth under the joint between this floor piece and the next one. Both pieces' pictures
/// end square to their own surface, so where the slope bends the two pictures leave a seam:
/// - bending upwards (the next piece tilted up from this one), a wedge opens under the joint
///   between this piece's end and the next one's start. It is filled with the strata of this
///   piece's end, bent round the joint, drawn behind both pictures;
/// - bending downwards, the next piece's square start lies over the end of this one, and its
///   corner hangs below this piece's bottom. Both are covered, in front of the pictures, with
///   this piece's own picture and earth up to the point straight under the joint.
class JointFill : public eng::Drawable {
 public:
  float length = 1;     ///< the piece's length along its x axis, world units
  float thickness = 3;  ///< how deep its picture reaches below the surface, world units

  /// The next piece's tilt minus this one's, degrees. Called when the next piece is laid; it
  /// also sorts the fill behind the pictures (upwards) or in front of them (downwards).
  void setBend(float degrees);
  float bend() const { return bend_; }

  /// Largest step of the fan of an upward bend, degrees.
  static constexpr float kStep = 6;
  /// The steepest bend drawn (the course bends by at most 45 degrees).
  static constexpr float kMaxBend = 80;

  eng::Rect bounds() const override;
  void draw(eng::DrawContext& ctx) override;
  void created() override;
  /// Bends the piece laid just before this one on this device when this one starts where it
  /// ends, so a course whose pieces another device made (a race's) gets its joints too.
  void start() override;

 private:
  /// A point given in the piece's own frame (x along it from its start, y up from its surface).
  eng::Vec2 world(eng::Vec2 local) const;
  /// The points that bound what is drawn, in the piece's frame (kept until the piece's length,
  /// thickness or bend changes); sets how many.
  const eng::Vec2* outline(int& n) const;
  void drawUpward(eng::DrawContext& ctx, SDL_Texture* tex);
  void drawDownward(eng::DrawContext& ctx, SDL_Texture* tex);
  /// Texture coordinates of a point in the piece's frame on its picture.
  SDL_FPoint uv(eng::Vec2 local) const;

  // What the outline and the bounds were last made from. A piece lies still once laid, and the
  // renderer asks for its bounds every frame.
  struct Shape {
    float length = 0, thickness = 0, bend = 0;
    bool operator==(const Shape&) const = default;
  };
  struct BoundsKey {
    eng::Vec2 position{}, scale{};
    float rotation = 0;
    Shape shape;
    bool operator==(const BoundsKey&) const = default;
  };
  mutable Shape shape_;
  mutable eng::Vec2 outline_[16];
  mutable int outlineCount_ = 0;
  mutable bool outlineKept_ = false;
  mutable BoundsKey boundsKey_;
  mutable eng::Rect bounds_;
  mutable bool boundsKept_ = false;

  float bend_ = 0;
  /// The piece that started last on this device.
  static inline eng::ObjRef lastLaid_;
  eng::SpriteRenderer* picture_ = nullptr;
  GroundFill* earth_ = nullptr;
};

}  // namespace game
