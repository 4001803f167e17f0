#pragma once

namespace eng {
class Engine;
}

namespace game {

/// Builds "Shop": the egg grid in shop order, the balance, the detail panel with the buy button and
/// the gold egg's skill picker.
void buildShopScene(eng::Engine& e);

}  // namespace game
