#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"

namespace eng {
class SpriteRenderer;
}

namespace game {

/// A bird: flaps through its pictures and flies with a velocity that wanders a little every
/// frame. Removes itself when it leaves the view.
class BirdScript : public eng::Component {
 public:
  eng::Vec2 vel{};                   ///< starting velocity, units per second
  float spriteSwapSpd = 0.12f;       ///< seconds per picture
  std::vector<eng::Sprite> sprites;  ///< the wing frames

  int ind = 0;
  eng::SpriteRenderer* spr = nullptr;
  eng::Vec2 rand{};

  void start() override;
  void update() override;
  void becameInvisible() override;

 private:
  eng::Routine flap();
};

}  // namespace game
