#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/matchmaking/matchmaker_client.h"
#include "engine/net/session.h"
#include "game/online/room_service.h"

namespace eng {
class InputField;
class UIText;
namespace net {
class SessionManager;
}
}  // namespace eng

namespace game {

/// The lobby of "OnlineScene", on the object that also carries the session manager: the first
/// screen (Host, Join, the player-name field), the host set-up menu, the room list, joining and
/// leaving a room, and the Back button, one step at a time.
///
/// Screens: first screen (no flag) -> Host -> set-up menu (hostSetUp) -> start -> in room
/// (playingGame); first screen -> Join -> listing (processing_matches) -> room list (joinGameLis) ->
/// a room button -> in room. Back steps from the set-up menu or the room list to the first screen,
/// and from the first screen or a room to "MainMenu" (leaving the room first).
///
/// A request the matchmaking service turns down, a game port that cannot be opened and a host that
/// cannot be reached show a short message on the lobby (`message`) whose button leads back to the
/// first screen.
class CustomHUD : public eng::Component {
 public:
  // ---- set in the scene ----
  /// Found on the same object when the component is created.
  eng::net::SessionManager* manager = nullptr;
  /// The player-name field; shown and hidden with the Host and Join buttons.
  eng::SceneObject* nameObj = nullptr;
  /// Hides the lobby's backdrop from the room's course until a room is created or joined.
  eng::SceneObject* cover = nullptr;
  /// Room buttons are made under it.
  eng::SceneObject* roomButtonParent = nullptr;
  /// The scrollable room list panel.
  eng::SceneObject* roomSlider = nullptr;
  /// A Button whose children 0, 1 and 2 carry UITexts: title, occupancy, egg rule and mode.
  const eng::Template* roomButton = nullptr;
  eng::SceneObject* hostButton = nullptr;
  eng::SceneObject* joinButton = nullptr;
  /// Title field, mode buttons, race settings and start button.
  eng::SceneObject* hostSetUpMenu = nullptr;
  eng::InputField* hostRoomName = nullptr;
  eng::SceneObject* menuBackButton = nullptr;
  /// The message card: shown with `messageText` when something went wrong; its button calls
  /// dismissMessage().
  eng::SceneObject* message = nullptr;
  eng::UIText* messageText = nullptr;
  /// Shown in the list panel when the service has no open room.
  eng::SceneObject* noRoomsText = nullptr;
  /// The host's line about its room ("Players elsewhere cannot reach ..."); may be null.
  eng::UIText* hostStatus = nullptr;

  // ---- working state ----
  /// The accepted room title.
  std::string roomName;
  /// A room listing is in progress.
  bool processing_matches = false;
  /// The room buttons of the last listing.
  std::vector<eng::ObjRef> matchGs;
  /// The room list is showing.
  bool joinGameLis = false;
  /// The set-up menu is showing.
  bool hostSetUp = false;
  /// A room has been created or joined from this lobby.
  bool playingGame = false;

  /// The rooms of the last listing, in the service's order (the room buttons point into it).
  const std::vector<eng::MatchInfo>& rooms() const { return rooms_; }
  /// The room's session stands: this peer hosts it, or its connection was accepted.
  bool inRoom() const { return inRoom_; }
  /// The room this peer tried to open could not be opened (the lobby has said why): the end of its
  /// own half-made session is no host leaving.
  bool openFailed() const { return openFailed_; }
  /// This peer ended its room session itself (left the room, or stopped hosting after relaying a
  /// win): the session's end is not another peer leaving.
  bool leftOnPurpose() const { return leaving_; }
  /// The matchmaker's id of the room this peer hosts; 0 while it hosts none.
  std::uint64_t hostedRoomId() const;
  /// The lobby of the loaded scene (on its object "Lobby"), or nullptr.
  static CustomHUD* inScene();

  // ---- configuration, for the whole program ----
  /// HOST:PORT of the matchmaking service.
  static inline std::string matchmakerHost = "127.0.0.1:8092";
  /// Makes the service the lobby talks to (tests put a stand-in here); by default the matchmaker at
  /// matchmakerHost over the engine's HTTP client.
  static inline std::function<std::unique_ptr<RoomService>()> makeService;
  /// Called once when the room's session stands on this peer (the scene starts its course).
  std::function<void()> onRoomStarted;
  /// Called when the room's session has ended (the host left, the connection dropped).
  std::function<void()> onRoomEnded;

  // ---- operations ----
  void pressHost();
  void startHosting();
  void HostDailyRace();
  void DisplayHostJoin();
  void HideHostJoin();
  void DisplayHostSetUp();
  void HideHostSetUp();
  void OnRoomNameChange();
  void pressJoin();
  eng::Routine pressJoin_c();
  void HideMatchGs();
  void joinMatch(int i);
  void pressLeave();
  void pressBack();
  void AddCover();
  void RemoveCover();
  /// Shows the message card.
  void showMessage(const std::string& text);
  /// The message card's button: back to the first screen, out of any half-made room.
  void dismissMessage();

  void created() override;
  void update() override;
  void destroyed() override;

 private:
  void createRoom(const std::string& name);
  void sessionEvent(const eng::net::SessionEventInfo& e);
  void updateHostStatus();
  std::unique_ptr<RoomService> service_;
  std::vector<eng::MatchInfo> rooms_;
  bool inRoom_ = false;
  bool openFailed_ = false;
  /// This peer is leaving on purpose: the session's end is no news to show.
  bool leaving_ = false;
  /// Counts create and join requests and leavings: an answer whose ticket is not the latest
  /// arrived after this peer moved on.
  int ticket_ = 0;
  /// Real time the service accepted the hosted room.
  double hostingSince_ = 0;
};

}  // namespace game
