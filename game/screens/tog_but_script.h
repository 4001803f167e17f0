#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

/// The gold egg's skill picker in the shop: a row of toggle buttons, button i standing for skill
/// number i; up to three may be chosen. Every change stores the choice under "GoldAb" (the chosen
/// numbers rising, joined by ","). It starts empty on every visit and does not read the stored one.
class togButScript : public eng::Component {
 public:
  std::vector<eng::SceneObject*> btns;  ///< each with a UI image that shows the state
  eng::Color A{0.99f, 0.8f, 0.26f, 1};  ///< image colour of a chosen button
  eng::Color B{1, 1, 1, 1};             ///< image colour of a button not chosen

  /// Chooses or releases skill i; a fourth choice is refused until one is released.
  void click(int i);
  void SetStr();
  bool isSelected(int i) const {
    return i >= 0 && static_cast<size_t>(i) < selected.size() && selected[static_cast<size_t>(i)];
  }
  int chosenCount() const { return count; }

  void start() override;

 private:
  void colour(int i, eng::Color c);
  std::vector<bool> selected;
  int count = 0;
};

}  // namespace game
