#pragma once
#include <string>

#include "engine/core/component.h"

namespace game {

class CustomHUD;

/// What the command line asks the lobby to do by itself (for tests and bots).
struct OnlinePlan {
  enum class Role { None, Host, Join };
  Role role = Role::None;
  // Host
  std::string title = "Room name";
  std::string mode = "OpenMode";
  int raceLength = -1;  ///< -1: the stored one
  bool eggOnly = false;
  // Join
  int room = 0;  ///< index into the listing
  /// Seconds of listing again while the room at `room` is not (yet) there.
  double giveUpAfter = 30;
};

/// Drives the lobby on the same object through its own operations, as a player would press its
/// buttons: hosts the planned room, or lists the rooms (again, until the wanted one shows) and
/// joins one. In a room it logs the networked players it sees every two seconds; when the room
/// ends, or the wanted room never shows, it ends the program.
class OnlineAutoplay : public eng::Component {
 public:
  static inline OnlinePlan plan;

  void start() override;
  void update() override;

 private:
  CustomHUD* hud_ = nullptr;
  static inline double firstStart_ = -1;
  double nextTry_ = 0, nextReport_ = 0;
  bool wasInRoom_ = false, joined_ = false;
};

}  // namespace game
