/*
 * Lays egg tiles out in the order of Constants::shopOrder and works out where the grid should
 * start scrolled. The fill returns the current egg's place and the number of shown tiles, which
 * scrollGridTo turns into a scroll position. ScrollToNormalized applies that position later, once
 * the layout is known.
 */
#include "game/screens/egg_grid.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "game/profile/constants.h"
#include "game/screens/scroll_to_normalized.h"

namespace game {

GridFill fillGridInShopOrder(eng::SceneObject* templates, eng::SceneObject* content) {
  // Gathered before anything moves, since reparenting a tile takes it out of `templates` and would
  // shift the indices of the rest.
  std::vector<eng::SceneObject*> tiles;
  if (templates)
    for (int i = 0; i < templates->childCount(); ++i) tiles.push_back(&templates->child(i));
  GridFill fill;
  for (int e : Constants::shopOrder) {
    if (e < 0 || static_cast<size_t>(e) >= tiles.size() || !content) continue;
    eng::SceneObject* tile = tiles[static_cast<size_t>(e)];
    tile->setParent(content, false);
    // Hidden tiles move too but are not counted. With order 2, 0, 1, all shown, and egg 0 current,
    // pos is 1 and count is 3.
    if (e == Constants::currentEgg) fill.pos = fill.count;
    if (tile->activeSelf()) ++fill.count;
  }
  return fill;
}

eng::SceneObject* tileInShopOrder(eng::SceneObject* content, int egg) {
  if (!content) return nullptr;
  const auto& order = Constants::shopOrder;
  const auto it = std::find(order.begin(), order.end(), egg);
  // The place in shopOrder serves as the child index, which holds only if the fill skipped no
  // entry and `content` started empty.
  const auto at = static_cast<int>(it - order.begin());
  return it != order.end() && at < content->childCount() ? &content->child(at) : nullptr;
}

float gridScrollFor(int pos, int count) {
  // With two or fewer tiles the whole grid is in view: the formula would divide by zero or turn.
  if (count <= 2) return 1;
  // With count 8, pos 3 gives 1 - 3/6 = 0.5; pos 7 would give a negative value and is held at 0,
  // and pos -1 is held at 1.
  return std::clamp(1.0f - static_cast<float>(pos) / static_cast<float>(count - 2), 0.0f, 1.0f);
}

void scrollGridTo(eng::Engine& e, const GridFill& fill) {
  if (auto* view = e.find("Scroll View")) {
    auto* s = view->get<ScrollToNormalized>();
    if (!s) s = &view->add<ScrollToNormalized>();
    s->verticalNormalizedPosition = gridScrollFor(fill.pos, fill.count);
  }
}

}  // namespace game
