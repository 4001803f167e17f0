#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace game {

/// A drifting puff of mist: a random picture, tint and size, a slow random drift; removed once
/// it is more than 20 units behind the egg.
class MistScript : public eng::Component {
 public:
  std::vector<eng::Sprite> mists;
  eng::Color cloudCol{1, 1, 1, 0.5f};
  float maxSpd = 0.6f;  ///< fastest drift, units per second

  eng::ObjRef player;
  eng::Vec2 move{};

  static constexpr float behind = 20;

  void start() override;
  void update() override;
};

}  // namespace game
