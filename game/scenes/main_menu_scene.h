#pragma once

namespace eng {
class Engine;
}

namespace game {

/// Builds "MainMenu": for now the profile, the notice panel, the missions, a title and a Play
/// button that starts a run.
void buildMainMenuScene(eng::Engine& e);

}  // namespace game
