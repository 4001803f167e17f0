#pragma once

namespace eng {
class Engine;
}

namespace game {

/// Builds "MainMenu", the hub: the player's coins, best score and current egg, the play button
/// tinted with that egg's colour, zen mode once earned, the ways to the shop, the statistics, the
/// score board and the online lobby, and eggs thrown across the meadow behind it.
void buildMainMenuScene(eng::Engine& e);

}  // namespace game
