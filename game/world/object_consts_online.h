#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

/// Publishes the race's course generator object to the networked player objects, which are spawned
/// by the session and cannot be given scene references.
class ObjectConstsOnline : public eng::Component {
 public:
  eng::SceneObject* spawnerOnline_p = nullptr;  ///< set in the scene
  /// The generator's object of the current race scene (check before use: it may be gone).
  static inline eng::ObjRef spawnerOnline;

  void created() override;
};

}  // namespace game
