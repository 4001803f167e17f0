#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class Camera;
}

namespace game {

/// On the camera: blends the background from one zone's colour to the next as the egg passes a
/// zone boundary, linearly over `changeDist` units either side of it.
class BackgroundChanger : public eng::Component {
 public:
  /// Half the width of the blend window, world units (set in the scene).
  float changeDist = 12;

  eng::Camera* cam = nullptr;  ///< the camera on this object, taken when the scene starts
  eng::Color first{};          ///< colour before the current boundary
  eng::Color second{};         ///< colour after it
  bool changing = false;       ///< a boundary has been announced
  float change_x = 0;          ///< x of the current boundary
  float dist = 0;
  float factor = 0;
  eng::Color newCol{};

  /// A new zone with colour `newC` begins at x = `change`. Does not touch the camera.
  void newZone(float change, eng::Color newC);

  void start() override;
  void update() override;

 private:
  eng::ObjRef egg_;
};

}  // namespace game
