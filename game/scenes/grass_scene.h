#pragma once
#include "engine/core/math.h"

namespace eng {
class Engine;
class SceneObject;
}  // namespace eng

namespace game {

/// Builds the single-player run scene "GrassScene": profile, camera, run controller, sounds,
/// notices, the egg spawner (before the world, so the egg exists when the world starts), the HUD
/// with the pause and death menus and the skill bar, then the world.
void buildGrassScene(eng::Engine& e);

/// The egg's life bar on a HUD canvas: a dark frame 300 x 26 units centred at `pos` from `anchor`,
/// the part just lost in pale red, the life left. Returns the frame.
eng::SceneObject& addLifeBar(eng::SceneObject& hud, eng::Vec2 anchor, eng::Vec2 pos);

/// Registers the templates the run scene spawns itself (the skill button). Part of the start-up.
void registerRunSceneTemplates();

}  // namespace game
