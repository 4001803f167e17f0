#pragma once

namespace eng {
class Engine;
class SceneObject;
}  // namespace eng

namespace game {

struct WorldContent;
class CloudScript;

/// Objects of the run scene that the world needs but does not own.
struct WorldSceneRefs {
  /// The main camera object; BackgroundChanger and CloudDarkenScript are added to it.
  eng::SceneObject* camera = nullptr;
  /// An object with a UI text that shows "BEST : <best>"; may be null.
  eng::SceneObject* hiScoreText = nullptr;
};

/// Builds the world of a single-player run into the scene being built: the spawn detector at the
/// course start, the course generator, the chasing cloud (left out in zen mode), the background
/// and darkening scripts on the camera, and the ambient prop spawners. Call after the camera,
/// the controller, the egg spawner and the UI exist. Loads the world content on first use
/// (throws game::ContentError on a bad content/zones.toml).
void buildWorld(eng::Engine& e, const WorldSceneRefs& refs);

/// The pieces a race's world shares with a run's:
/// the screen's darkening as the cloud comes close ("DarkenCanvas", CloudDarkenScript on `camera`)
void addCloudDarken(eng::Engine& e, eng::SceneObject& camera, const WorldContent& w);
/// and the chasing cloud ("Cloud") with its spike pictures, painted once per program.
CloudScript& addCloud(eng::Engine& e, const WorldContent& w);

}  // namespace game
