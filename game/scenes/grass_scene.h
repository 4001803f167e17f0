#pragma once

namespace eng {
class Engine;
}

namespace game {

/// Builds the single-player run scene "GrassScene": profile, camera, run controller, sounds,
/// notices, the egg spawner (before the world, so the egg exists when the world starts), the HUD
/// with the pause and death menus and the skill bar, then the world.
void buildGrassScene(eng::Engine& e);

/// Registers the templates the run scene spawns itself (the skill button). Part of the start-up.
void registerRunSceneTemplates();

}  // namespace game
