#pragma once

namespace eng {
class Engine;
class SceneObject;
}  // namespace eng

namespace game {

/// Where the current egg's tile landed in a grid filled in shop order.
struct GridFill {
  int pos = -1;   ///< shown tiles before the current egg's (-1: it is not in the grid)
  int count = 0;  ///< shown tiles
};

/// Moves the template tiles (child i of `templates` is egg i's tile) into `content` in shop order. A
/// tile is shown in one place only, so moving it is copying it and removing the template. Either
/// may be null (nothing moves).
GridFill fillGridInShopOrder(eng::SceneObject* templates, eng::SceneObject* content);

/// The tile of egg i in a grid filled by fillGridInShopOrder, or null.
eng::SceneObject* tileInShopOrder(eng::SceneObject* content, int egg);

/// Where the grid starts scrolled: 1 - pos / (count - 2), kept within 0..1 (1 is the top); the top
/// when two or fewer tiles show.
float gridScrollFor(int pos, int count);

/// Starts the scene's "Scroll View" (when there is one) scrolled to gridScrollFor(fill).
void scrollGridTo(eng::Engine& e, const GridFill& fill);

}  // namespace game
