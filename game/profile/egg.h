#pragma once
#include <string>

#include "engine/core/template.h"

namespace game {

/// One kind of egg. `cost` 0 or more is a price in coins; below 0 the egg is earned by mission
/// number ~cost (-cost - 1).
struct Egg {
  const eng::Template* templ = nullptr;
  int cost = 0;
  std::string name;
  std::string skillDescription;

  bool isMissionEgg() const { return cost < 0; }
  int missionNumber() const { return ~cost; }
};

}  // namespace game
