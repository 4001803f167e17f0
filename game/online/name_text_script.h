#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace game {

/// The name label floating over a networked egg: its own world text shows the player's name, the
/// world text of child 0 "Level " and the egg level counted from 1. It follows its player object
/// and removes itself on the first frame after that object is gone. Over the unattended daily race
/// host's object it shows nothing.
class NameTextScript : public eng::Component {
 public:
  /// The networked player object the label belongs to.
  eng::ObjRef follow;
  /// The player name shown.
  std::string nam;
  /// The player's egg level, 0-based.
  int lv = 0;
  /// The label's place relative to `follow`, world units; set on the template.
  eng::Vec2 offset{0, 1.6f};

  /// Draws the two texts.
  void start() override;
  /// Redraws the two texts from nam and lv.
  void updateVals();
  /// Follows `follow`, or destroys this label once it is gone.
  void update() override;

  /// "Level " and `lv` + 1.
  static std::string levelText(int lv);

 private:
  void setShown(bool shown);
  bool shown_ = true;
};

}  // namespace game
