#include "game/run/damage_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/text_label.h"

namespace game {

void DamageText::start() {
  text = object().get<eng::TextLabel>();
  if (text) {
    text->text = dam;
    text->color = c;
    text->fontSize = fontSize * worldUnitsPerPoint;
  }
  eng::logDebugf("Setting text.color to RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
}

void DamageText::update() {
  // The rise and the shrink are tuned per 60 Hz frame. A frame of k reference frames moves as far
  // as k reference frames would (the sum of the slowing steps) and grows the shrink rate k times,
  // so the text lives as long, and rises as far, at any frame rate.
  const float k = engine().time.referenceFrames();
  const float slow = std::pow(kSlowdown, k);
  const float rise = spd * (1 - slow) / (1 - kSlowdown);
  disp = {0, rise};
  object().translate(disp);
  spd *= slow;
  fontSize -= fontSize * std::min(1.0f, engine().time.deltaTime * sizeSpd);
  sizeSpd *= std::pow(kShrinkGrowth, k);
  if (text) text->fontSize = fontSize * worldUnitsPerPoint;
  if (fontSize < 0.3f) engine().destroy(object());
}

}  // namespace game
