#pragma once

namespace eng {
class SceneObject;
}

namespace game {

/// A line along the bottom of `canvas` telling the player that progress is not being saved, and
/// why. It shows only while that is so: the profile is a copy in memory (the file is in use, read
/// only, on a full disk, ...) or the latest change the store was asked for was refused.
void addSaveWarning(eng::SceneObject& canvas);

}  // namespace game
