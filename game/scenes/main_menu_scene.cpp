/*
 * Assembles the main menu in a fixed order: the shared screen parts, the controllers, the widgets,
 * then the fields that join them. MenuController and PlayerCard sit on one object; the buttons
 * call the first, and the second gets pointers to the texts and the egg picture it fills.
 * MenuController::start tints the play button and hides or colours the zen button through playB
 * and zenButton, so both must be set by the time it runs.
 */
#include "game/scenes/main_menu_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/art/paint.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/mission_log.h"
#include "game/scenes/background_controller_script.h"
#include "game/scenes/game_setup.h"
#include "game/scenes/leaderboard_scene.h"
#include "game/scenes/menu_controller.h"
#include "game/scenes/player_card.h"
#include "game/scenes/save_warning.h"
#include "game/scenes/ui_kit.h"
#include "game/screens/sound_manager.h"
#include "game/world/ambient_props.h"

namespace game {

namespace {

using eng::Vec2;
namespace pal = ui::palette;

/// The player's card: the current egg's picture, name and level, and the best score.
void buildEggCard(eng::SceneObject& canvas, PlayerCard& view) {
  auto& card = ui::card(canvas, "EggCard", {0.5f, 0.5f}, {-300, 0}, {340, 400});
  // A soft light behind the egg that slowly changes its tint.
  auto& halo = ui::lazyPicture(card, "Halo",
                               [] {
                                 // Painted in white so that the tint comes from the image's
                                 // colour, which ColGlow is given to work on. A radius of 64
                                 // around the centre just reaches the edges of the 128 x 128
                                 // picture.
                                 eng::Image img(128, 128);
                                 art::paint::glow(img, 64, 64, 64, {1, 1, 1, 0.9f});
                                 return eng::Sprite::fromImage(std::move(img));
                               },
                               {0.5f, 1}, {0, -150}, {250, 250});
  halo.color = {1, 0.92f, 0.7f, 1};
  auto& glow = halo.object().add<ColGlow>();
  glow.im = &halo;
  glow.spd = 0.08f;
  // Has no maker yet: the card's showEgg callback supplies one for the egg to be shown.
  view.eggImage = &ui::lazyPicture(card, "Egg", {}, {0.5f, 1}, {0, -148}, {180, 230});
  view.eggName = &ui::inkTitle(card, "Name", "", {0.5f, 0}, {0, 118}, {320, 50}, 38);
  // The level and best score pills are 140 wide and centred at -78 and 78, which leaves a gap of
  // 16 between them and keeps both inside the 340 wide card.
  auto& lvl = ui::card(card, "Level", {0.5f, 0}, {-78, 62}, {140, 50}, pal::gold, 25);
  lvl.get<ui::RoundedImage>()->shadowOpacity = 0.15f;
  ui::glyph(lvl, "Star", art::Icon::Level, {0, 0.5f}, {28, 0}, {38, 38});
  view.levelText = &ui::inkTitle(lvl, "Text", "Lv 1", {0.5f, 0.5f}, {16, 0}, {100, 44}, 26);
  auto& bestPill = ui::card(card, "Best", {0.5f, 0}, {78, 62}, {140, 50}, pal::blue, 25);
  bestPill.get<ui::RoundedImage>()->shadowOpacity = 0.15f;
  ui::glyph(bestPill, "Cup", art::Icon::Trophy, {0, 0.5f}, {28, 0}, {38, 38});
  view.bestText = &ui::inkTitle(bestPill, "Text", "0", {0.5f, 0.5f}, {16, 0}, {100, 44}, 26);
  view.bestText->color = pal::white;
  ui::inkText(card, "Hint", "Best score", {0.5f, 0}, {78, 22}, {140, 30}, 18).color = pal::inkSoft;
  ui::inkText(card, "HintLevel", "Egg level", {0.5f, 0}, {-78, 22}, {140, 30}, 18).color = pal::inkSoft;
}

}  // namespace

void buildMainMenuScene(eng::Engine& e) {
  // 1. The parts every screen has.
  ui::ScreenOptions options;
  options.back.exitapp = true;
  auto s = ui::screen(e, options);
  addScoreClient(e);

  // 2. The controllers.
  auto& menuObj = e.create("MenuController");
  auto& menu = menuObj.add<MenuController>();
  auto& missions = e.create("MissionLog").add<MissionLog>();
  const auto& defs = gameContent().eggDefs;
  // The descriptions name eggs 7 and 0. Index 7 needs at least eight definitions, so with seven or
  // fewer the text "egg 7" stands in, and "egg 0" does when there are none.
  missions.missionDescriptions = MissionLog::defaultDescriptions(defs.size() > 7 ? defs[7].name : "egg 7",
                                                                 defs.empty() ? "egg 0" : defs[0].name);
  // Eggs are thrown from beyond the left edge (also of a 21:9 screen) and roll over the meadow.
  auto& thrower = e.create("BackgroundController");
  thrower.setPosition({-12.5f, -2.0f});
  thrower.add<BackgroundControllerScript>();
  auto& ground = e.create("MeadowGround");
  ground.setPosition({0, -5.2f});
  // Centred on x 0 and wide enough to reach under the thrower at x -12.5, so the eggs have ground
  // from where they start.
  ground.add<eng::BoxCollider>(Vec2{80, 1.2f}).friction = 0.6f;

  // 3. The widgets.
  eng::SceneObject& c = *s.canvas;
  // The same word again, 4 to the right and 6 lower than the title. It is made first so that the
  // title is drawn over it.
  auto& shade = ui::inkTitle(c, "TitleShadow", "TUMBLEDOWN", {0.5f, 1}, {4, -84}, {800, 100}, 80);
  shade.color = {0.15f, 0.1f, 0.3f, 0.35f};
  ui::inkTitle(c, "Title", "TUMBLEDOWN", {0.5f, 1}, {0, -78}, {800, 100}, 80).color = pal::white;

  auto& card = menuObj.add<PlayerCard>();
  card.coinText = &ui::coinBadge(c, "Coins", {0, 1}, {140, -52}, 210);
  ui::soundButton(c, *s.sound, {1, 1}, {-60, -56}, 80);
  card.showEgg = [](eng::UIImage& img, int egg) {
    // The callback receives a plain UIImage, so the cast leaves any other kind of image untouched.
    // The egg's number is captured by value because the maker can run after this call has
    // returned.
    if (auto* lazy = dynamic_cast<ui::LazyPicture*>(&img))
      lazy->make = [egg] { return ui::eggPortrait(egg); };
  };
  buildEggCard(c, card);

  auto& play = ui::iconButton(
      c, "PlayButton", art::Icon::Play, "PLAY", {0.5f, 0.5f}, {230, 95}, {420, 130},
      [&menu] { menu.PlayClick(); }, pal::white);
  // Centred under the egg card, 30 below its lower edge. MenuController::start hides it until the
  // best score has earned zen mode.
  auto& zen = ui::iconButton(
      c, "ZenButton", art::Icon::Zen, "Zen", {0.5f, 0.5f}, {-300, -262}, {200, 64},
      [&menu] { menu.ZenClick(); }, pal::white);
  // Two columns at x 125 and 335 and two rows at y -50 and -160 leave gaps of 10 across and 18
  // down. The block spans 25 to 435, nearly the width of the play button above (20 to 440).
  const Vec2 cell{200, 92};
  ui::iconButton(
      c, "ShopButton", art::Icon::Shop, "Shop", {0.5f, 0.5f}, {125, -50}, cell, [&menu] { menu.ShopClick(); },
      pal::orange);
  ui::iconButton(
      c, "StatsButton", art::Icon::Stats, "Stats", {0.5f, 0.5f}, {335, -50}, cell,
      [&menu] { menu.StatsClick(); }, pal::blue);
  ui::iconButton(
      c, "LeaderboardButton", art::Icon::Trophy, "Scores", {0.5f, 0.5f}, {125, -160}, cell,
      [&menu] { menu.LeaderboardClick(); }, pal::gold);
  ui::iconButton(
      c, "OnlineButton", art::Icon::Online, "Online", {0.5f, 0.5f}, {335, -160}, cell,
      [&menu] { menu.OnlineClick(); }, pal::purple);

  // 4. Wiring by named fields.
  menu.playB = ui::faceImage(play);
  // MenuController climbs from this image to the button that owns it, so hiding zen mode removes
  // the whole button and not just its face.
  menu.zenButton = ui::faceImage(zen);
  // Replaces the controller's default green; SetZenButton uses it while zen mode is on and white
  // otherwise.
  menu.zen_on_button = {0.55f, 0.92f, 0.55f, 1};
  addSaveWarning(c);
}

}  // namespace game
