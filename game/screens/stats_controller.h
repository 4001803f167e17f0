#pragma once
#include <string>

#include "engine/core/component.h"

namespace eng {
class UIText;
}

namespace game {

/// The statistics screen ("Stats", on the scene object "StatsController"): the egg tiles in shop
/// order with a lock cover (child 2 of a tile) over every egg not owned, and the records of the egg
/// last touched. It never writes to the store. Leads back to the main menu and on to the score board.
class StatsController : public eng::Component {
 public:
  // ---- set in the scene ----
  eng::UIText* nam = nullptr;         ///< the selected egg's name
  eng::UIText* t = nullptr;           ///< its records
  eng::SceneObject* par = nullptr;    ///< the grid; its child count bounds the lock-cover pass
  eng::SceneObject* prent = nullptr;  ///< holds the tile templates: child i is egg i's tile
  eng::SceneObject* cont = nullptr;   ///< the grid's content; the tiles move here in shop order

  void OnClick(int i);
  void OnBack();
  void OnLeaderBoard();
  eng::SceneObject* getI(int i) const;
  /// The four record lines of egg i, each ending with "\n".
  static std::string records(int i);

  void start() override;
};

}  // namespace game
