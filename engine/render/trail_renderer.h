#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/drawable.h"

namespace eng {

/// A fading ribbon behind a moving object: it keeps the object's world positions of the last `time`
/// seconds of game time (at most maxPoints of them) and draws a strip through them that narrows
/// and fades from the object back to the oldest point.
class TrailRenderer : public Drawable {
 public:
  /// Seconds of game time a point stays in the trail.
  float time = 0.5f;
  /// Widths (world units) and colours at the object (start) and at the oldest point (end).
  float startWidth = 0.3f, endWidth = 0.0f;
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  /// A new point is kept only after the object moved this far from the last one, world units.
  float minVertexDistance = 0.05f;
  /// Most points kept; read when the component is created.
  int maxPoints = 64;
  /// When false, no new points are added (the trail runs out).
  bool emitting = true;

  /// Forgets every point (after a teleport).
  void clear() { count_ = 0; }
  /// Points kept, oldest first (the object's current position is not among them).
  int pointCount() const { return count_; }
  Vec2 point(int i) const { return ring_[index(i)].p; }

  Rect bounds() const override;
  void draw(DrawContext& ctx) override;
  void created() override;
  void lateUpdate() override;

 private:
  struct Point {
    Vec2 p;
    double t;
  };
  int index(int i) const { return (head_ + i) % static_cast<int>(ring_.size()); }

  std::vector<Point> ring_;
  int head_ = 0, count_ = 0;  // head_: the oldest point
  Vec2 logicAt_{};            // the object's position at the last lateUpdate()
};

}  // namespace eng
