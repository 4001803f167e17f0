#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"

namespace game {

/// Keeps one yolk floating at its own place: makes it when it starts and, once that yolk is gone
/// (picked up or removed), makes the next one `waitTime` seconds of real time later, so it also
/// refills while the game is paused. Each copy makes its own yolks; nothing is shared.
class YolkSpawnScript : public eng::Component {
 public:
  float waitTime = 5;                   ///< real seconds between a yolk going and the next one
  const eng::Template* yolk = nullptr;  ///< the yolk made

  /// The yolk made last (empty once it is gone).
  eng::ObjRef myYolk() const { return myYolk_; }
  bool making() const { return making_; }

  void start() override;
  void update() override;

 private:
  eng::Routine make(float wait);
  bool making_ = false;
  eng::ObjRef myYolk_;
};

}  // namespace game
