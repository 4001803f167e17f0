#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class UIImage;
}

namespace game {

/// On the main camera: darkens a full-screen overlay as the cloud's front closes in on the egg,
/// from clear when contact is `timeStart` seconds away to 60 % black at contact.
class CloudDarkenScript : public eng::Component {
 public:
  eng::UIImage* blind = nullptr;  ///< full-screen overlay (set in the scene)
  float timeStart = 4;            ///< seconds to contact at which the darkening begins
  float u = 0, a = 0, s = 0, t = 0, rt = 0;

  static constexpr float maxAlpha = 0.6f;

  /// Makes the overlay fully transparent.
  void Reset();

  void start() override;
  void update() override;

 private:
  eng::ObjRef egg_;
};

}  // namespace game
