#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/matchmaking/matchmaker_client.h"
#include "game/run/run_result.h"

namespace game {

class CustomHUD;

/// What the command line asks the lobby to do by itself (for tests and bots).
struct OnlinePlan {
  /// Watch: the lobby is driven by someone else (the daily race host); only the reports and the
  /// developer's race length apply.
  enum class Role { None, Host, Join, Watch };
  Role role = Role::None;
  // Host
  std::string title = "Room name";
  std::string mode = "OpenMode";
  int raceLength = -1;  ///< -1: the stored one (Watch: the daily race's own)
  bool eggOnly = false;
  /// Developer: the room's capacity, the host included (0: the session manager's own, 8).
  int matchSize = 0;
  /// Developer: once its room stands, the host adds this many bots, as its "Add bot" button does,
  /// passing them `botArgs` too (the pace, frame length and egg it was given).
  int addBots = 0;
  std::vector<std::string> botArgs;
  // Join: the first listed room whose name (or title line) is `roomName`, else the one whose
  // network id is `roomId`, else the room at index `room` of the listing.
  int room = 0;
  std::string roomName;
  std::uint64_t roomId = 0;
  /// Seconds of listing again while the room at `room` is not (yet) there.
  double giveUpAfter = 30;
  /// Developer: once in a room, send the host two false win claims (one on this player's own
  /// object while short of the length, one on another player's object), to try its checks.
  bool forgeWinClaims = false;
};

/// Drives the lobby on the same object through its own operations, as a player would press its
/// buttons: hosts the planned room, or lists the rooms (again, until the wanted one shows) and
/// joins one. In a room it logs the networked players it sees every two seconds; when the room
/// ends, or the wanted room never shows, it ends the program.
///
/// A host it drives takes its bots from this machine: it accepts as many connections from one
/// address as the room holds (the session's usual cap is 4 per address).
///
/// With --autoplay it races: presses Begin as soon as the waiting screen allows, and after a
/// break restarts the run in place (kRestartAfter real seconds later) while nobody has won.
///
/// It also logs what this peer sees ("race report: " and RaceReport's JSON) whenever that
/// changes, at least every kReportAtLeastEvery real seconds, and once more just before it quits.
class OnlineAutoplay : public eng::Component {
 public:
  static inline OnlinePlan plan;

  void start() override;
  void update() override;

  /// The index in `rooms` of the room the plan asks for, or -1 while it is not listed or full.
  static int wantedRoom(const std::vector<eng::MatchInfo>& rooms);

  static constexpr double kReportAtLeastEvery = 1;  ///< real seconds, when nothing changes
  /// Real seconds between two comparisons of the whole state; the moments watchers time (the win,
  /// the room's end, a stop of time, the host-left panel) are looked at every frame.
  static constexpr double kCompareEvery = 0.2;
  static constexpr double kLingerAfterRoom = 1.0;  ///< real seconds from the room's end to quitting
  static constexpr double kRestartAfter = 1.5;     ///< real seconds from a break to the restart

 private:
  void countDeaths(double now);
  void race(double now);
  static inline RunResult lastDeath_;
  void report(bool now);
  static inline double diedAt_ = -1;
  bool pressedBegin_ = false, forged_ = false, botsAdded_ = false;
  void addBots();
  void forgeClaims();
  CustomHUD* hud_ = nullptr;
  std::string lastReport_, state_, line_;
  double lastReportAt_ = -1e9, quitAt_ = -1, comparedAt_ = -1e9;
  /// What report() looks at every frame.
  std::tuple<float, bool, bool, bool> moments_{};
  static inline double firstStart_ = -1;
  double nextTry_ = 0, nextReport_ = 0;
  bool wasInRoom_ = false, joined_ = false;
};

}  // namespace game
