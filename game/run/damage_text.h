#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class TextLabel;
}

namespace game {

/// The floating number above the egg: rises quickly and slows, shrinks faster and faster, and
/// removes itself once its font is below 0.3. Its lifetime therefore depends on the frame rate and
/// on the initial font size.
class DamageText : public eng::Component {
 public:
  /// Set by the spawner before start().
  std::string dam;
  eng::Color c{0, 0, 0, 1};
  /// Font size in text points; the label's world height is fontSize × worldUnitsPerPoint.
  float fontSize = 10;
  float worldUnitsPerPoint = 0.06f;

  void start() override;
  void update() override;

 private:
  eng::CompRef<eng::TextLabel> text;
  float spd = 0.1f;
  float sizeSpd = 1.15f;
  eng::Vec2 disp{};
};

}  // namespace game
