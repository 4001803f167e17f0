#pragma once
#include <functional>
#include <string>

namespace eng {
class SceneObject;
}

namespace game {

namespace ui {
struct Screen;
}

/// What a tile's text (child 3) starts with.
enum class TileText { Price, Name };

/// Builds the tile templates of the shop and statistics grids under `holder`: child i is egg i's
/// tile, a button that calls `onClick(i)`. Children by position, as the two screens address them:
/// 0 the card, 1 the egg's picture, 2 the cover (a UI image: dimmed, with a padlock), 3 a text (the
/// price or state, or the egg's name), 4 the owned marker; priced eggs get a coin (child 5).
void buildEggTiles(eng::SceneObject& holder, TileText text, const std::function<void(int)>& onClick);

/// The scroll view named "Scroll View" filling `area`, with its content (the grid the tiles go to)
/// as its first child; returns the content.
eng::SceneObject& buildTileGrid(eng::SceneObject& area);

/// What `buildEggGridTop` made.
struct EggGrid {
  eng::SceneObject* content = nullptr;    ///< the grid the screen's controller fills with tiles
  eng::SceneObject* templates = nullptr;  ///< "TileTemplates": child i is egg i's tile
};

/// The part of the shop and statistics screens they have in common, on `s`'s canvas: the back button
/// (`onBack`), the white `title` at the top, the sound switch `soundRight` reference units left of the
/// top-right corner, and on the left the scrolling grid of egg tiles (texts `text`, tile i calls
/// `onTile(i)`). Each screen adds its own card on the right.
EggGrid buildEggGridTop(const ui::Screen& s, const std::string& title, float soundRight, TileText text,
                        std::function<void()> onBack, const std::function<void(int)>& onTile);

}  // namespace game
