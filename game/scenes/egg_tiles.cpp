/*
 * Builds the egg grid that the shop and statistics screens share. buildEggGridTop lays out the top
 * controls, then has buildTileGrid make an empty scrolling grid and buildEggTiles make one tile
 * per egg under a separate holder. No tile is put into the grid here: the returned EggGrid hands
 * both objects to the caller for that. The egg list comes from gameContent(), so loadGameContent()
 * must have run first. Tile pictures sit in static caches, so building a second screen reuses
 * them.
 */
#include "game/scenes/egg_tiles.h"

#include <map>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_text.h"
#include "game/art/egg_art.h"
#include "game/art/ui_art.h"
#include "game/scenes/game_setup.h"
#include "game/scenes/ui_kit.h"
#include "game/screens/sound_manager.h"

namespace game {

namespace {

constexpr eng::Vec2 kCell{150, 176};

const eng::Sprite& tilePicture(int egg) {
  static std::map<int, eng::Sprite> cache;
  // try_emplace adds an empty sprite for an egg not seen before, and only then is the picture
  // painted. Map entries stay put as others are added, so references returned earlier remain
  // valid.
  auto [it, fresh] = cache.try_emplace(egg);
  if (fresh) it->second = eng::Sprite::fromImage(art::eggSprite(art::eggLookFor(egg), 0, 4, 96));
  return it->second;
}

const eng::Sprite& coverPicture() {
  // Painted at twice the tile's size: 300 x 352 for the 150 x 176 cell, with 36 matching the
  // card's radius of 18.
  static const eng::Sprite s = eng::Sprite::fromImage(art::tileCover(300, 352, 36));
  return s;
}

}  // namespace

void buildEggTiles(eng::SceneObject& holder, TileText text, const std::function<void(int)>& onClick) {
  eng::Engine& e = holder.engine();
  // The scene is built before its profile loads: the tiles come from the content.
  const auto& eggs = gameContent().eggs;
  for (int i = 0; i < static_cast<int>(eggs.size()); ++i) {
    auto& tile = e.create("Tile" + std::to_string(i), &holder);
    tile.add<eng::RectTransform>(eng::Vec2{0, 1}, eng::Vec2{0, 1}, eng::Vec2{0, 0}, kCell);
    // The click handler outlives this call, so onClick and i are captured by copy; only the engine
    // is held by reference.
    auto& b = tile.add<eng::Button>([&e, onClick, i] {
      if (auto* o = e.find("SoundManager"))
        if (auto* s = o->get<SoundManager>()) s->MakeClickNoise();
      onClick(i);
    });
    b.pressedColor = {0.9f, 0.9f, 0.9f, 1};
    auto& card = e.create("Card", &tile);
    card.add<eng::RectTransform>().stretch();
    auto& look = card.add<ui::RoundedImage>();
    look.color = ui::palette::cream;
    look.radius = 18;
    look.shadowBlur = 6;
    look.shadowOffset = {0, -3};
    look.catchesTouches = false;
    ui::lazyPicture(tile, "Egg", [i] { return tilePicture(i); }, {0.5f, 1}, {0, -70}, {92, 118});
    // Creation order fixes the child positions: Card 0, Egg 1, Cover 2, Text 3, Owned 4. The
    // optional coin comes last so that it shifts none of them.
    auto& cover = e.create("Cover", &tile);
    cover.add<eng::RectTransform>().stretch();
    auto& coverImg = cover.add<ui::LazyPicture>();
    coverImg.make = [] { return coverPicture(); };
    coverImg.catchesTouches = false;
    const Egg& egg = eggs[static_cast<size_t>(i)];
    const bool priced = text == TileText::Price && egg.cost > 0 && i != 22;
    // A priced label moves 14 units right to make room for the coin, which spans -53 to -23 around
    // the tile's centre line.
    auto& label =
        ui::inkTitle(tile, "Text", text == TileText::Name ? egg.name : "", {0.5f, 0},
                     {priced ? 14.0f : 0.0f, 24}, {kCell.x - 12, 34}, text == TileText::Name ? 22 : 24);
    label.color = ui::palette::ink;
    auto& mark = ui::glyph(tile, "Owned", art::Icon::Check, {1, 1}, {-24, -24}, {40, 40}, ui::palette::green);
    // Only the shop marks owned eggs; the statistics show their lock covers instead.
    if (text == TileText::Name) mark.object().setActive(false);
    if (priced) ui::glyph(tile, "Coin", art::Icon::Coin, {0.5f, 0}, {-38, 24}, {30, 30});
    auto& feel = tile.add<ui::ButtonFeel>();
    feel.button = &b;
    feel.image = &look;
  }
}

eng::SceneObject& buildTileGrid(eng::SceneObject& area) {
  auto& view = ui::region(area, "Scroll View", 10, 10, 10, 10);
  view.add<eng::ScrollView>();
  auto& content = view.engine().create("Content", &view);
  content.add<eng::RectTransform>();
  auto& grid = content.add<ui::GridLayout>();
  grid.cellSize = kCell;
  grid.spacing = {16, 16};
  return content;
}

EggGrid buildEggGridTop(const ui::Screen& s, const std::string& title, float soundRight, TileText text,
                        std::function<void()> onBack, const std::function<void(int)>& onTile) {
  // Both s.canvas and s.sound are dereferenced here, so they must be set before the call.
  eng::SceneObject& c = *s.canvas;
  ui::backButton(c, std::move(onBack));
  ui::inkTitle(c, "Title", title, {0.5f, 1}, {0, -58}, {400, 80}, 60).color = ui::palette::white;
  ui::soundButton(c, *s.sound, {1, 1}, {-soundRight, -56}, 76);

  auto& gridArea = ui::region(c, "GridArea", 24, 24, 510, 110);
  auto& back = ui::card(gridArea, "Back", {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1, 1, 0.35f});
  back.get<eng::RectTransform>()->stretch();
  back.get<ui::RoundedImage>()->shadowOpacity = 0;
  EggGrid grid;
  grid.content = &buildTileGrid(gridArea);
  grid.templates = &c.engine().create("TileTemplates", &c);
  grid.templates->add<eng::RectTransform>();
  buildEggTiles(*grid.templates, text, onTile);
  return grid;
}

}  // namespace game
