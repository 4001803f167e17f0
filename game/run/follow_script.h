#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Camera;
class PhysicsWorld;
}  // namespace eng

namespace game {

/// Keeps the camera on the egg (EggControllerScript::Player). Added to and removed from the main
/// camera by the run controller.
///
/// While the egg rolls, the camera sits on it at the size it started with. When the egg flies high
/// the camera keeps the ground under it in view: it first slides down (the egg rises towards the
/// top of the view), then zooms out, up to `maxSize`, and comes back once the egg is near the
/// ground again. Both changes are eased over time so the view never jumps.
class FollowScript : public eng::Component {
 public:
  float maxSize = 17;         ///< largest half height of the view, world units
  float groundMargin = 1.5f;  ///< how much below the ground must be in view, world units
  float headRoom = 2.5f;      ///< the egg stays at least this far below the view's top edge
  float zoomOutTime = 0.3f;   ///< easing time constant while the view grows, game seconds
  float zoomInTime = 0.7f;    ///< and while it shrinks back

  /// The view's half height and the camera's drop below the egg that show the ground `h` units
  /// below the egg, for a camera of half height `base` (no easing).
  struct Framing {
    float size, drop;
  };
  Framing framingFor(float h, float base) const;

  /// Half height the camera is easing towards now, and the drop below the egg.
  float targetSize() const { return target_.size; }
  float currentDrop() const { return drop_; }

  void start() override;
  void update() override;

 private:
  /// Height of the egg above the ground straight below it, or a negative value when no ground is
  /// found there.
  float heightAboveGround() const;

  eng::ObjRef followT;
  float offsetDepth = 0;
  eng::CompRef<eng::Camera> cam_;
  eng::PhysicsWorld* physics_ = nullptr;
  float baseSize_ = 0, drop_ = 0;
  Framing target_{0, 0};
};

}  // namespace game
