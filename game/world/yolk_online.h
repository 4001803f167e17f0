#pragma once
#include "engine/core/component.h"

namespace game {

/// On a race yolk: another racer's egg touching it removes this device's copy (its spawner makes a
/// new one later). This device's own egg collects it as any yolk, so its own networked player
/// object passing through leaves it be.
class YolkOnline : public eng::Component {
 public:
  void triggerEnter(eng::Collider& other) override;
};

}  // namespace game
