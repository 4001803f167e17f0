#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class UIImage;
class UIText;
}  // namespace eng

namespace game {

/// The shop ("Shop", on the scene object "ShopController"): every egg as a tile in shop order, the
/// coin balance, and a detail panel for the egg last touched, with its statistics, level and
/// experience. Touching an owned egg makes it current; a priced egg can be bought when the balance
/// covers its price; mission eggs name the mission that unlocks them. Leaving stores the egg chosen.
///
/// A tile is a button wired to buttonPressed(its egg); its child 2 is the cover (a UI image,
/// enabled over an egg that cannot be had now), child 3 the price or state text and child 4 the
/// owned marker.
class ShopController : public eng::Component {
 public:
  /// The egg shown in the detail panel.
  int selected = 0;

  // ---- set in the scene ----
  eng::SceneObject* prent = nullptr;    ///< holds the tile templates: child i is egg i's tile
  eng::SceneObject* cont = nullptr;     ///< the grid's content; the tiles move here in shop order
  eng::SceneObject* goldTog = nullptr;  ///< the gold egg's skill picker
  eng::UIText* coinText = nullptr;
  eng::SceneObject* buyButton = nullptr;  ///< its child 0 carries the label text
  /// Under an egg for sale that the balance does not cover: how many coins are missing.
  eng::UIText* shortText = nullptr;
  eng::UIImage* display = nullptr;      ///< the selected egg's picture
  eng::SceneObject* lockObj = nullptr;  ///< lock sign over the picture of an egg not owned
  eng::Color lockedCol{0.35f, 0.35f, 0.42f, 1};
  eng::SceneObject* statBox = nullptr;  ///< children 0 to 4: name, life, weight, skill, unlock
  eng::SceneObject* XP_UI = nullptr;    ///< level and experience, for owned eggs
  eng::UIText* levelText = nullptr;
  eng::UIText* xpText = nullptr;

  void buttonPressed(int n);
  void tryBuy();
  void shopExit();
  void updateCoins();
  void setTexts();
  void updateAfford();
  void changeDisplay(int i);
  /// "26 more coins needed" (one coin: "1 more coin needed").
  static std::string shortfallLine(int missing);
  /// The tile of egg i in the grid.
  eng::SceneObject* getI(int i) const;

  /// The detail lines of egg i at level L (the texts of statBox's children 0 to 4; line 4 is empty
  /// for eggs that are not mission eggs).
  static std::string detailLine(int line, int egg, int level);

  void start() override;

 private:
  void showShortfall(int missing);
};

}  // namespace game
