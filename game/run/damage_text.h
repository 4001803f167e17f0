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
/// removes itself once its font is below 0.3. Its lifetime depends on the initial font size, not on
/// the frame rate: at 60 Hz a text of size 10 goes in its 19th frame, about 0.58 units up.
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
  static constexpr float kSlowdown = 0.8333f;   // rise speed kept per 60 Hz frame
  static constexpr float kShrinkGrowth = 1.2f;  // growth of the shrink rate per 60 Hz frame
  float spd = 0.1f;                             // rise in the next 60 Hz frame, units
  float sizeSpd = 1.15f;                        // shrink rate, share of the size per second
  eng::Vec2 disp{};
};

}  // namespace game
