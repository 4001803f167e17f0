#include "game/scenes/notice_panel.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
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
  strip.add<eng::RectTransform>(eng::Vec2{0.5f, 1}, eng::Vec2{0.5f, 1}, eng::Vec2{0, 30}, eng::Vec2{660, 84},
                                eng::Vec2{0.5f, 0});
  auto& look = strip.add<ui::RoundedImage>();
  look.color = ui::palette::night;
  look.radius = 26;
  look.catchesTouches = false;
  auto& own = strip.add<eng::UIText>("", 30);
  own.color = {0, 0, 0, 0};  // the panel's own copy stays invisible; child 1 shows the notice
  // A star for a level reached, the egg itself for an egg unlocked; painted when first shown.
  auto& icon = ui::picture(strip, "Icon", eng::Sprite{}, {0, 0.5f}, {46, 0}, {56, 56});
  auto& shown = ui::text(strip, "Text", "", {0.5f, 0.5f}, {-20, 0}, {420, 60}, 30);
  shown.color = ui::palette::white;
  shown.bold = true;
  auto& panel = strip.add<UnlockPanelScript>();
  UnlockPanelScript* p = &panel;
  auto& tryIt = ui::iconButton(
      strip, "TryIt", art::Icon::Play, "Try it", {1, 0.5f}, {-90, 0}, {150, 60}, [p] { p->tryEgg(); },
      ui::palette::green);
  panel.tryButton = tryIt.object().ref();
  panel.picture = &icon;
  panel.pictureFor = [](int egg) {
    return egg >= 0 ? ui::eggPortrait(egg) : ui::glyphPicture(art::Icon::Level, ui::palette::gold);
  };
  panel.moveTo = -100;
  panel.moveSpd = 420;
  panel.stayOnScreenFor = 3.0f;
  return panel;
}

}  // namespace game
