#include "game/scenes/notice_panel.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/ui_kit.h"
#include "game/screens/unlock_panel_script.h"

namespace game {

UnlockPanelScript& addNoticePanel(eng::SceneObject* canvas) {
  auto& e = eng::engine();
  if (!canvas) return e.create("UnlockPanel").add<UnlockPanelScript>();
  // Rests just above the top edge (anchored at the top, pivot at its bottom) and slides down.
  auto& strip = e.create("UnlockPanel", canvas);
  strip.add<eng::RectTransform>(eng::Vec2{0.5f, 1}, eng::Vec2{0.5f, 1}, eng::Vec2{0, 0}, eng::Vec2{620, 70},
                                eng::Vec2{0.5f, 0});
  strip.add<eng::UIImage>(eng::Color{0.12f, 0.1f, 0.2f, 0.9f}).catchesTouches = false;
  auto& own = strip.add<eng::UIText>("", 30);
  own.color = {0, 0, 0, 0};  // the shadow copy; child 1 carries the visible text
  ui::panel(strip, "Icon", {0, 0.5f}, {40, 0}, {44, 44}, {0.98f, 0.84f, 0.35f, 1})
      .get<eng::UIImage>()
      ->catchesTouches = false;
  auto& shown = ui::text(strip, "Text", "", {0.5f, 0.5f}, {20, 0}, {540, 60}, 30);
  shown.color = {1, 1, 1, 1};
  auto& panel = strip.add<UnlockPanelScript>();
  panel.moveTo = -80;
  panel.moveSpd = 400;
  panel.stayOnScreenFor = 2.5f;
  return panel;
}

}  // namespace game
