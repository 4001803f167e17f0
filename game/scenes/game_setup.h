#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/profile/egg.h"
#include "game/profile/egg_catalogue.h"

namespace game {

/// The authored content the scenes are built from, read once at start-up.
struct GameContent {
  std::vector<EggDef> eggDefs;
  /// The egg list as the scenes' Constants components carry it.
  std::vector<Egg> eggs;
};

/// Reads every content file and registers the game's templates. Throws ContentError on a
/// malformed file, before anything runs.
const GameContent& loadGameContent();
/// The content loaded by loadGameContent (which must have run).
const GameContent& gameContent();

/// Registers every scene of the game with the engine.
void registerScenes(eng::Engine& e);

/// Adds the profile's Constants component, configured with the authored egg list, to `o`.
class Constants;
Constants& addConstants(eng::SceneObject& o);
/// Loads and checks the profile as the first screen of a launch does, without building a screen:
/// for a launch that goes straight to a scene other than the menu, and adjusts the profile (the
/// egg to play, the name) before that scene is built.
void openProfile(eng::Engine& e);
/// Makes this launch the unattended daily race host (`--race-starter`): the first scene's profile
/// hands over to "OnlineScene", which opens the daily race room. Call before the first scene.
void setRaceStarter(bool on);

}  // namespace game
