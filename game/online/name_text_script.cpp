#include "game/online/name_text_script.h"

#include <cstdint>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/text_label.h"
#include "game/online/racer_view.h"

namespace game {

std::string NameTextScript::levelText(int lv) {
  // The level arrives from another peer: counted in 64 bits so the largest int still reads.
  return "Level " + std::to_string(static_cast<std::int64_t>(lv) + 1);
}

void NameTextScript::start() { updateVals(); }

void NameTextScript::updateVals() {
  if (auto* t = object().get<eng::TextLabel>()) t->text = nam;
  if (object().childCount() > 0)
    if (auto* t = object().child(0).get<eng::TextLabel>()) t->text = levelText(lv);
}

void NameTextScript::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (auto* t = object().get<eng::TextLabel>()) t->setEnabled(shown);
  if (object().childCount() > 0)
    if (auto* t = object().child(0).get<eng::TextLabel>()) t->setEnabled(shown);
}

void NameTextScript::update() {
  auto* f = follow.get();
  if (!f) {
    engine().destroy(object());
    return;
  }
  setShown(std::string_view(nam) != RacerView::kHostName);
  object().setPosition(f->position() + offset);
  // Drawn with what it names: an egg drawn between its physics steps would otherwise run ahead of
  // its label and then be caught up by it.
  engine().drawnPoses().drawWith(object(), *f);
}

}  // namespace game
