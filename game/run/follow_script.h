#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

/// Keeps the camera on the egg (EggControllerScript::Player), with no smoothing. Added to and
/// removed from the main camera by the run controller.
class FollowScript : public eng::Component {
 public:
  void start() override;
  void update() override;

 private:
  eng::ObjRef followT;
  float offsetDepth = 0;
};

}  // namespace game
