#pragma once
#include "engine/core/component.h"

namespace game {

/// Something that lies on the ground under the place it is made (the broken egg's splat): when
/// created it drops onto the first ground below it (colliders tagged "Floor" or "DamageFloor")
/// and turns to lie along that ground's surface. With no ground within `reach` it stays where it
/// was made. Its picture's pivot is taken to be the middle of its flat underside.
class RestOnGround : public eng::Component {
 public:
  /// How far below it the ground is looked for, world units.
  float reach = 15;
  /// How far the underside goes into the ground, world units (it hides the picture's soft edge).
  float sink = 0.04f;

  void created() override;
};

}  // namespace game
