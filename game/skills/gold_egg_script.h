#pragma once
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/skills/skill.h"

namespace game {

class PlayerScript;

/// The gold egg's skill choice. Every skill component is on the gold egg and switched off; when
/// the egg is created this reads the stored choice ("GoldAb", by default "0,1,2"), appends up to
/// three skill numbers to the egg's skill list and switches those skills on, before the skill bar
/// reads the list.
class GoldEggScript : public eng::Component {
 public:
  /// The egg's skill components by skill number (null where missing).
  std::vector<Skill*> ops;

  /// The skill numbers of a stored choice: up to three, in order. Pieces that are not a whole
  /// number from 0 to 6 (or repeat one already taken) are skipped.
  static std::vector<int> parseChoice(std::string_view stored);

  void created() override;

 private:
  eng::CompRef<PlayerScript> p;
};

}  // namespace game
