/*
 * Shows a card announcing online races, with two ways back that both load "MainMenu": the button
 * on the canvas and the back key, which OnlineSceneBack checks on each update.
 */
#include "game/scenes/online_placeholder_scene.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

/// The back key of this screen: returns to "MainMenu".
class OnlineSceneBack : public eng::Component {
 public:
  void update() override {
    if (eng::Input::backPressed()) engine().loadScene("MainMenu");
  }
};

}  // namespace

void buildOnlineScene(eng::Engine& e) {
  ui::ScreenOptions options;
  options.backdrop = ui::Backdrop::Dusk;
  auto s = ui::screen(e, options);
  e.create("BackKey").add<OnlineSceneBack>();
  // The icon, title and text hang from the card's top edge by their centres; the text's box ends
  // 285 down, within the height of 380.
  auto& card = ui::card(*s.canvas, "Card", {0.5f, 0.5f}, {0, -10}, {620, 380});
  ui::iconFace(card, "Icon", art::Icon::Online, {0.5f, 1}, {0, -90}, {120, 120});
  ui::title(card, "Title", "ONLINE RACE", {0.5f, 1}, {0, -190}, {560, 60}, 48);
  ui::text(card, "Text", "Online races open here soon.", {0.5f, 1}, {0, -260}, {560, 50}, 28).color =
      ui::palette::inkSoft;
  ui::backButton(*s.canvas, [&e] { e.loadScene("MainMenu"); });
  ui::soundButton(*s.canvas, *s.sound, {1, 1}, {-60, -56}, 80);
}

}  // namespace game
