#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class SpriteRenderer;
}

namespace game {

/// A short-lived skill picture: optionally follows a target, grows, drifts and fades, and removes
/// itself after `lifetime` seconds of game time (0 = lives until something else removes it).
class SkillEffect : public eng::Component {
 public:
  float lifetime = 0.6f;
  /// Scale multiplier reached at the end of the lifetime.
  float growTo = 1.0f;
  /// World units per second.
  eng::Vec2 drift{};
  /// Fades out over the last `fadeFor` seconds.
  float fadeFor = 0.3f;
  /// Kept at this object's position (offset by `followOffset`) every frame while it exists.
  eng::ObjRef follow;
  eng::Vec2 followOffset{};

  void start() override;
  void lateUpdate() override;

 private:
  eng::CompRef<eng::SpriteRenderer> spr_;
  eng::Vec2 baseScale_{1, 1};
  float age_ = 0, baseAlpha_ = 1;
};

}  // namespace game
