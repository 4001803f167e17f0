/*
 * Builds the shop screen in a fixed order: common parts, controller, widgets, wiring. The
 * controller comes before the widgets because their click handlers hold a reference to it, and its
 * fields are filled last, once every widget exists. Texts start empty or with placeholders, which
 * ShopController replaces when it starts or when an egg is touched.
 */
#include "game/scenes/shop_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/art/icon_art.h"
#include "game/scenes/egg_tiles.h"
#include "game/scenes/shop_controller.h"
#include "game/scenes/ui_kit.h"
#include "game/screens/tog_but_script.h"

namespace game {

namespace {

using eng::Vec2;
namespace pal = ui::palette;

// `top` is the distance from the box's upper edge to the line's. The position is the line's
// centre, counted upwards, hence the minus: top 228 and height 34 give -245.
eng::UIText& line(eng::SceneObject& box, const std::string& name, float top, float height, float size) {
  auto& t = ui::inkText(box, name, "", {0.5f, 1}, {0, -top - height * 0.5f}, {416, height}, size);
  t.anchor = eng::TextAnchor::UpperLeft;
  t.wrap = true;
  return t;
}

/// The gold egg's picker: one toggle per skill, in skill-number order.
eng::SceneObject& buildPicker(eng::SceneObject& card) {
  auto& panel = ui::card(card, "GoldPicker", {0.5f, 0}, {0, 80}, {430, 130}, {0.98f, 0.93f, 0.78f, 1}, 20);
  panel.get<ui::RoundedImage>()->shadowOpacity = 0.12f;
  ui::inkTitle(panel, "Title", "Pick up to 3 skills", {0.5f, 1}, {0, -24}, {400, 34}, 24);
  auto& picker = panel.add<togButScript>();
  togButScript* p = &picker;
  for (int i = 0; i < art::kSkillIconCount; ++i) {
    // Places are 58 apart with skill 3 in the middle: skill 0 sits at -174, skill 6 at 174, and
    // cards 52 wide leave gaps of 6.
    auto& b = ui::card(panel, "Skill" + std::to_string(i), {0.5f, 0}, {(static_cast<float>(i) - 3) * 58, 42},
                       {52, 52}, pal::white, 14);
    b.get<ui::RoundedImage>()->shadowOpacity = 0.18f;
    auto& button = b.add<eng::Button>([p, i] { p->click(i); });
    b.add<ui::ButtonFeel>().button = &button;
    b.get<ui::ButtonFeel>()->image = b.get<ui::RoundedImage>();
    // The loop number doubles as the icon, so art::Icon must begin with the skills in the order
    // click() numbers them.
    ui::iconFace(b, "Icon", static_cast<art::Icon>(i), {0.5f, 0.5f}, {0, 0}, {44, 44});
    // Added in loop order, so that btns[i] is the card whose button calls click(i).
    picker.btns.push_back(&b);
  }
  picker.A = pal::gold;
  picker.B = pal::white;
  return panel;
}

}  // namespace

void buildShopScene(eng::Engine& e) {
  // 1. The parts every screen has.
  ui::ScreenOptions options;
  options.back.shop = true;
  auto s = ui::screen(e, options);

  // 2. The controller.
  auto& shop = e.create("ShopController").add<ShopController>();

  // 3. The widgets.
  auto grid = buildEggGridTop(
      s, "SHOP", 310, TileText::Price, [&shop] { shop.shopExit(); },
      [&shop](int i) { shop.buttonPressed(i); });
  eng::SceneObject& c = *s.canvas;
  auto& coins = ui::coinBadge(c, "Coins", {1, 1}, {-150, -56}, 210);

  auto& card = ui::card(c, "Detail", {1, 0.5f}, {-258, -44}, {460, 610});
  auto& display = ui::picture(card, "Display", eng::Sprite{}, {0.5f, 1}, {-120, -112}, {150, 192});
  // Same anchor and position as the picture, so the lock sits at its centre.
  auto& lock = ui::glyph(card, "Lock", art::Icon::Lock, {0.5f, 1}, {-120, -112}, {76, 76}, pal::white);
  auto& stats = ui::region(card, "Stats", 0, 0, 0, 0);
  // ShopController fills these by index, so they must be created in the order name, life, weight,
  // skill, unlock, with nothing in between.
  auto& name = ui::inkTitle(stats, "Name", "", {0.5f, 1}, {80, -48}, {240, 50}, 32);
  name.anchor = eng::TextAnchor::MiddleLeft;
  line(stats, "Life", 228, 34, 26);
  line(stats, "Weight", 266, 34, 26);
  line(stats, "Skill", 306, 96, 22);
  line(stats, "Unlock", 404, 60, 22).color = pal::purple;
  // The insets leave 244 by 88 of the 460 by 610 card, right of the picture and under the name.
  auto& xp = ui::region(card, "XP", 200, 440, 16, 82);
  auto& lvlPill = ui::card(xp, "LevelPill", {0, 1}, {90, -22}, {170, 46}, pal::gold, 23);
  lvlPill.get<ui::RoundedImage>()->shadowOpacity = 0.15f;
  ui::glyph(lvlPill, "Star", art::Icon::Level, {0, 0.5f}, {26, 0}, {34, 34});
  auto& levelText = ui::inkTitle(lvlPill, "Text", "Level 1", {0.5f, 0.5f}, {14, 0}, {130, 40}, 24);
  auto& xpText = ui::inkText(xp, "Xp", "0 / 100", {0, 1}, {90, -68}, {170, 34}, 22);
  xpText.color = pal::inkSoft;
  auto& buy = ui::iconButton(
      card, "BuyButton", art::Icon::Coin, "Buy", {0.5f, 0}, {0, 74}, {320, 80}, [&shop] { shop.tryBuy(); },
      pal::green);
  auto& shortfall = ui::inkText(card, "Shortfall", "", {0.5f, 0}, {0, 136}, {400, 34}, 22);
  shortfall.color = pal::inkSoft;
  auto& picker = buildPicker(card);

  // 4. Wiring by named fields.
  shop.prent = grid.templates;
  // start() moves the tiles from `prent` to `cont`, so both must be set before it runs.
  shop.cont = grid.content;
  shop.goldTog = &picker;
  shop.coinText = &coins;
  // The button's child 0 is its face, and the controller finds the label inside that to write the
  // price.
  shop.buyButton = &buy.object();
  shop.shortText = &shortfall;
  shop.display = &display;
  shop.lockObj = &lock.object();
  shop.lockedCol = {0.3f, 0.3f, 0.38f, 1};
  shop.statBox = &stats;
  shop.XP_UI = &xp;
  shop.levelText = &levelText;
  shop.xpText = &xpText;
}

}  // namespace game
