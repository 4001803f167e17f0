#pragma once

namespace eng {
class Engine;
}

namespace game {

/// Builds "OnlineScene" for now: a titled card saying the screen is on its way, with a back button
/// (and the back key) to "MainMenu". Replaced by the real screen in its own file.
void buildOnlineScene(eng::Engine& e);

}  // namespace game
