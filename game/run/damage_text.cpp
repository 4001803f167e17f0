#include "game/run/damage_text.h"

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
  disp = {0, spd};
  object().translate(disp);
  spd *= 0.8333f;
  fontSize -= fontSize * engine().time.deltaTime * sizeSpd;
  sizeSpd *= 1.2f;
  if (text) text->fontSize = fontSize * worldUnitsPerPoint;
  if (fontSize < 0.3f) engine().destroy(object());
}

}  // namespace game
