#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Button;
class UIText;
namespace net {
class SessionManager;
}
}  // namespace eng

namespace game {

class CustomHUD;

/// The race's waiting screen and panels, on the scene object "Cont2" of the online scene: the
/// player count, the countdown and the Begin button while this peer waits for its race, the goal
/// label, and the win, wrong-version and host-left panels.
///
/// "Cont2" stands for the room's session on this peer: once the session it saw has ended, the
/// object deactivates itself, and the run controller takes its absence (together with the loss
/// of this peer's networked player) as the sign that the host has gone.
class OnlineUI : public eng::Component {
 public:
  // ---- set in the scene ----
  /// The countdown label's object (shown in the race modes); carries a UIText.
  eng::SceneObject* raceTimerObj = nullptr;
  /// "Players : n".
  eng::UIText* p_tex = nullptr;
  eng::Button* beginB = nullptr;
  /// The Begin button's caption: "Loading" or "Begin".
  eng::UIText* beginB_text = nullptr;
  /// The race goal ("Race to 400").
  eng::UIText* raceToText = nullptr;
  /// The host-left panel and the wrong-version panel (its child 0 carries a UIText). Keep them
  /// outside "Cont2", which deactivates when the session ends.
  eng::SceneObject* serverLeftWindow_p = nullptr;
  eng::SceneObject* wrongVer_p = nullptr;
  /// Child 0 the title label, child 1 the coin label, child 2 shown with the rewards, child 3 the
  /// experience label.
  eng::SceneObject* winPanel = nullptr;
  /// The session this screen belongs to (found on "Lobby" when left null).
  eng::net::SessionManager* manager = nullptr;

  // ---- class-level ----
  /// Connections in the room as last known (the host's own included): counted on the host,
  /// received by clients.
  static inline int playerNo = 0;
  /// The waiting screen is live: the Begin button is updated every frame.
  static inline bool ui = false;
  /// playerNo is at least 1.
  static inline bool enoughPlayers = false;
  static inline eng::ObjRef serverLeftWindow;
  static inline eng::ObjRef wrongVer;

  /// Host only: playerNo = the live connections of the server, its own included.
  static void SetCount();
  /// The win panel: with the winner's rewards, or, for `winnings` < 0, the winner's name alone.
  /// A panel already showing stays as it is.
  void showWin(const std::string& winName, int winnings, int xp);
  /// Hides the win panel.
  void unWin();
  /// Shows the wrong-version panel and stops time.
  static void WrongVersion(const std::string& myVer, const std::string& serverVer);
  /// The host has gone: the host-left panel, the end of this peer's run when nobody has won yet
  /// (a run that has not begun has nothing to end), and time stops. Acts once per scene visit.
  static void OnServerLeaves();
  /// Ends the waiting screen (ui = false).
  static void stopIt();
  /// The OnlineUI of the loaded scene (on "Cont2"), or nullptr.
  static OnlineUI* instance();

  /// The Begin button's state this frame (the waiting screen's step, public for the bots).
  void updateButton();
  /// The Begin button can be pressed now.
  bool beginReady() const;

  void created() override;
  void start() override;
  void update() override;
  void destroyed() override;

 private:
  void setCaption(const char* caption);
  static inline OnlineUI* instance_ = nullptr;
  static inline bool hostGone_ = false;
  CustomHUD* hud_ = nullptr;
  bool sawRoom_ = false, shownReady_ = false;
  // What the labels show now: texts are made only when these change.
  int shownGoal_ = -2, shownCount_ = -1, shownTenths_ = -1;
  const char* shownCaption_ = nullptr;
};

}  // namespace game
