#pragma once

namespace eng {
class SceneObject;
}

namespace game {

class UnlockPanelScript;

/// Adds the notice panel "UnlockPanel" to a scene: a strip resting above the top edge of
/// `canvas` that slides down into view. With no canvas it is a bare object (tests).
UnlockPanelScript& addNoticePanel(eng::SceneObject* canvas);

}  // namespace game
