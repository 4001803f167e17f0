/*
 * Runs the online lobby: it switches between the lobby's screens, hosts or joins a room through
 * the matchmaking service and the session manager, and reports failures in a message box. Hosting
 * opens the game port and then asks for the room to be listed; joining fetches the listing, then
 * the chosen room's address, then connects. The service answers later through callbacks, and
 * `ticket_` tells whether an answer still belongs to the current attempt. The flags `playingGame`,
 * `joinGameLis` and `hostSetUp` record which screen is open, and the back button and the message
 * box choose their way out by them.
 */
#include "game/online/custom_hud.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/http/http.h"
#include "engine/matchmaking/reachability_probe.h"
#include "engine/net/net_object.h"
#include "engine/net/protocol.h"
#include "engine/net/session_manager.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_text.h"
#include "game/online/gamemode_settings_panel.h"
#include "game/online/online_controller_script.h"
#include "game/online/room_name.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/egg_controller_script.h"
#include "game/screens/game_mode_controller.h"

namespace game {

namespace {

// The number of rooms asked for in one listing, and the most that get a button.
constexpr int kPageSize = 20;

/// A message ends as a sentence does, whatever the reason it quotes ends with.
std::string sentence(std::string s) {
  // "timed out" becomes "timed out.", while "Try again!" and an empty text stay as they are.
  if (!s.empty() && s.back() != '.' && s.back() != '!' && s.back() != '?') s += '.';
  return s;
}
/// Heartbeats ask the service whether the probe was answered; a few of them without an answer
/// mean the port is closed, not slow.
constexpr double kReachabilityGrace = 12;

// Null is accepted, so callers need not check which objects the scene has set.
void show(eng::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

// An empty title counts as blank too, since the search then finds nothing either.
bool blankTitle(const std::string& t) { return t.find_first_not_of(" \t") == std::string::npos; }

// The answer to a room listing, filled by the request's callback and read by the waiting routine.
// `done` is set for a failure as well, otherwise the wait would not end.
struct Listing {
  bool done = false, ok = false;
  std::string error;
  std::vector<eng::MatchInfo> rooms;
};

// Built outside the routine: a lambda made inside a co_await expression is destroyed twice by
// this compiler.
eng::detail::Awaiter untilListed(const std::shared_ptr<Listing>& listing) {
  // The lambda holds its own shared pointer, so the listing lives at least as long as the wait.
  return eng::waitUntil([listing] { return listing->done; });
}

// Compares the lengths first, then byte by byte as unsigned values: where char is signed, a byte
// of 0xFF would otherwise compare as -1 against 255.
constexpr bool sameOutOfBandPrefix() {
  if (eng::probe::kOutOfBand.size() != sizeof eng::net::kOutOfBandPrefix) return false;
  for (std::size_t i = 0; i < eng::probe::kOutOfBand.size(); ++i)
    if (static_cast<std::uint8_t>(eng::probe::kOutOfBand[i]) != eng::net::kOutOfBandPrefix[i]) return false;
  return true;
}
static_assert(sameOutOfBandPrefix(),
              "the matchmaker's probes must be the network layer's out-of-band datagrams");

/// The host's answer to the matchmaker's probe of its game port (`p`: what follows the prefix).
std::vector<std::uint8_t> answerProbe(const std::uint8_t* p, std::size_t n) {
  // The prefix is put back because the probe code works on whole packets, and it is cut off the
  // reply again below. A packet that is not answered gives an empty vector.
  std::string packet(eng::probe::kOutOfBand);
  packet.append(reinterpret_cast<const char*>(p), n);
  std::string reply;
  if (!eng::probe::answerProbe(packet, reply)) return {};
  return {reply.begin() + static_cast<std::ptrdiff_t>(eng::probe::kOutOfBand.size()), reply.end()};
}

}  // namespace

// Looks the HUD up by the name of its object, "Lobby"; null when the scene has no such object or
// it carries no HUD.
CustomHUD* CustomHUD::inScene() {
  auto* o = eng::engine().find("Lobby");
  return o ? o->get<CustomHUD>() : nullptr;
}

void CustomHUD::created() {
  manager = object().get<eng::net::SessionManager>();
  // A `makeService` that is set supplies the service; otherwise one is built on the engine's HTTP
  // client. This comes before the manager check, so the service exists even without a manager.
  service_ = makeService ? makeService()
                         : makeMatchmakerService(engine().system<eng::Http>().client(), matchmakerHost);
  if (!manager) return;
  manager->onEvent = [this](const eng::net::SessionEventInfo& e) { sessionEvent(e); };
  manager->onOutOfBand = [](const std::uint8_t* p, std::size_t n, const std::string&) {
    return answerProbe(p, n);
  };
}

void CustomHUD::destroyed() {
  // The event handler captures this HUD, so it is taken off the manager before the HUD goes.
  if (manager) {
    manager->onEvent = nullptr;
    manager->onOutOfBand = nullptr;
  }
  // Removes the hosted room from the service at once (the request outlives the scene).
  service_.reset();
}

void CustomHUD::update() {
  if (!service_) return;
  // Each frame the service gets the clock and the number of connections in the room, 0 without a
  // manager.
  service_->tick(engine().time.realtime, manager ? manager->connectionCount() : 0);
  updateHostStatus();
}

// ---------------------------------------------------------------- first screen

void CustomHUD::DisplayHostJoin() {
  // Each return to the first screen clears the shared race state, so that choices made for one
  // room do not carry over to the next.
  Constants::ResetStaticVars();
  show(hostButton, true);
  show(joinButton, true);
  show(nameObj, true);
}

void CustomHUD::HideHostJoin() {
  show(hostButton, false);
  show(joinButton, false);
  show(nameObj, false);
}

// ---------------------------------------------------------------- hosting

std::uint64_t CustomHUD::hostedRoomId() const { return service_ ? service_->hostedRoom() : 0; }

void CustomHUD::pressHost() {
  HideHostJoin();
  DisplayHostSetUp();
}

void CustomHUD::DisplayHostSetUp() {
  hostSetUp = true;
  show(hostSetUpMenu, true);
  roomName = eng::Prefs::current().getString(keys::HOST_ROOM_NAME, "Room name");
  if (hostRoomName) hostRoomName->text = roomName;
  // The mode starts from OpenMode each time this screen opens, whereas the room name is the one
  // stored last.
  Constants::online_gamemode = "OpenMode";
  // The mode buttons show the choice too.
  if (auto* modes = hostSetUpMenu ? hostSetUpMenu->getInChildren<GameModeController>() : nullptr) {
    const auto& ids = modes->game_mode_ids;
    const auto open = std::find(ids.begin(), ids.end(), "OpenMode");
    // When the buttons offer no OpenMode they are left alone; the mode set above still holds.
    if (open != ids.end()) modes->changeGM(static_cast<int>(open - ids.begin()));
  }
  // The egg-only switch shows the choice in force (the first screen clears it).
  if (auto* settings = hostSetUpMenu ? hostSetUpMenu->get<GamemodeSettingsPanel>() : nullptr)
    if (auto* t = settings->tog.get()) t->setOn(Constants::myEggOnly, false);
}

void CustomHUD::HideHostSetUp() {
  hostSetUp = false;
  show(hostSetUpMenu, false);
}

void CustomHUD::OnRoomNameChange() {
  if (!hostRoomName) return;
  // `roomName` holds the last accepted title. A refused edit puts it back into the field, and an
  // accepted one replaces it and is stored for the next time.
  const std::string& t = hostRoomName->text;
  // A line break would change the room name's shape; an empty title is refused by the service.
  if (Constants::isProfane(t) || t.find('\n') != std::string::npos || blankTitle(t)) {
    hostRoomName->text = roomName;
    return;
  }
  roomName = t;
  eng::Prefs::current().setString(keys::HOST_ROOM_NAME, roomName);
}

void CustomHUD::startHosting() {
  // An egg of -1 stands for a room that is open to all eggs.
  createRoom(
      makeRoomName(roomName, Constants::myEggOnly ? Constants::currentEgg : -1, Constants::online_gamemode));
  HideHostJoin();
  RemoveCover();
  HideHostSetUp();
  // Set even if createRoom has failed at once: its message is then already up, and dismissing it
  // reloads the lobby because of this flag.
  playingGame = true;
  show(menuBackButton, false);
}

void CustomHUD::HostDailyRace() {
  HideHostJoin();
  RemoveCover();
  hostSetUp = false;
  playingGame = true;
  createRoom(std::string(kDailyRaceRoomName));
}

void CustomHUD::createRoom(const std::string& name) {
  if (!manager || !service_) return;
  manager->matchName = name;
  // Cleared for the new attempt, so that a room that closes later is reported again.
  leaving_ = false;
  // The game port comes first: the service checks that it answers before it lists the room.
  if (!manager->startHost(0)) {
    eng::logLine("Could not host: the game port could not be opened");
    openFailed_ = true;
    showMessage("The room could not be opened: no game port is free.");
    return;
  }
  // The service must be told the port the manager really has, not the 0 passed to startHost.
  const int port = manager->port();
  // The callback keeps this number and compares it with the member when the answer comes. If this
  // attempt is 4 and the player leaves, the member becomes 5 and the answer to 4 no longer counts.
  const int ticket = ++ticket_;
  service_->createRoom(name, manager->matchSize, port,
                       [this, port, ticket](bool ok, const std::string& error) {
                         if (ticket != ticket_) {
                           // This peer left before the service answered: the room must not stay listed.
                           if (ok) service_->destroyRoom();
                           return;
                         }
                         if (ok) {
                           eng::logf("Room listed with the matchmaker, game port {}", port);
                           // The grace period for the reachability check runs from the listing,
                           // not from the opening of the port.
                           hostingSince_ = engine().time.realtime;
                           return;
                         }
                         eng::logLine("Could not create the room: " + error);
                         // Set before the host is stopped, so that a disconnect event caused by
                         // the stop does not replace the message below with one about a closed
                         // room.
                         leaving_ = true;
                         openFailed_ = true;
                         if (manager) manager->stopHost();
                         showMessage(sentence("The room could not be created: " + error));
                       });
}

void CustomHUD::updateHostStatus() {
  if (!hostStatus) return;
  const char* text = "";
  // The order of the tests matters: a lost room is reported even if its port was once reachable,
  // and the port is blamed only after the grace period. Warnings also show during the race. When
  // no room is hosted, the line is emptied.
  if (service_->hosting()) {
    if (service_->roomLost())
      text = "The matchmaker lost this room: nobody new can find it.";
    else if (service_->reachable())
      // Good news about the listing is for the waiting screen; over the race it would only hide
      // the course.
      text = OnlineControllerScript::begun ? "" : "Your room is listed: players can join.";
    else if (engine().time.realtime - hostingSince_ < kReachabilityGrace)
      text = OnlineControllerScript::begun ? "" : "Checking that other players can reach your game...";
    else
      text =
          "The matchmaker cannot reach your game port, so it does not list this room. Let UDP "
          "through to this computer and try again.";
  }
  // Comparing first means that a status is logged once when it appears, not on each frame.
  if (hostStatus->text != text) {
    hostStatus->text = text;
    if (*text) eng::logLine(text);
  }
}

// ---------------------------------------------------------------- joining

void CustomHUD::pressJoin() {
  // A second press while a listing is under way is ignored; otherwise two routines would fill the
  // same list. The routine clears the flag on success and on failure.
  if (processing_matches) return;
  startRoutine(pressJoin_c());
}

eng::Routine CustomHUD::pressJoin_c() {
  processing_matches = true;
  // Shared with the request: the routine may end (its component going) before the answer comes.
  auto listing = std::make_shared<Listing>();
  service_->listRooms(0, kPageSize,
                      [listing](bool ok, const std::string& error, const std::vector<eng::MatchInfo>& r) {
                        listing->done = true;
                        listing->ok = ok;
                        listing->error = error;
                        listing->rooms = r;
                      });
  co_await untilListed(listing);

  if (!listing->ok) {
    processing_matches = false;
    eng::logLine("Could not list the rooms: " + listing->error);
    showMessage(sentence("The room list could not be loaded: " + listing->error));
    co_return;
  }
  rooms_ = std::move(listing->rooms);
  // The service may send more rooms than were asked for; the surplus is dropped.
  if (rooms_.size() > static_cast<std::size_t>(kPageSize)) rooms_.resize(kPageSize);
  matchGs.clear();
  show(roomSlider, true);
  joinGameLis = true;

  std::vector<std::string> eggNames;
  for (const Egg& egg : Constants::Eggs) eggNames.push_back(egg.name);
  for (std::size_t i = 0; i < rooms_.size(); ++i) {
    const eng::MatchInfo& room = rooms_[i];
    const auto parts = parseRoomName(room.name, static_cast<int>(Constants::Eggs.size()));
    if (!parts) {
      eng::logf("Room {} has a name of another shape: not listed", room.networkId);
      continue;
    }
    // Without a template or a parent no button can be made. The list then stays empty and the text
    // for no rooms is shown.
    if (!roomButton || !roomButtonParent) break;
    eng::SceneObject& b = engine().spawn(*roomButton, {0, 0}, 0, roomButtonParent);
    eng::logLine("Making a button for networkId " + std::to_string(room.networkId));
    const RoomButtonTexts texts = roomButtonTexts(*parts, room.currentSize, room.maxSize, eggNames);
    const std::string* labels[] = {&texts.title, &texts.occupancy, &texts.rule};
    // The template's first three children take title, occupancy and rule, in that order. With
    // fewer children the remaining labels are left out.
    for (int k = 0; k < 3 && k < b.childCount(); ++k)
      if (auto* t = b.child(k).getInChildren<eng::UIText>()) t->text = *labels[k];
    if (auto* button = b.get<eng::Button>()) {
      // A full room stays visible but cannot be pressed: 3 of 4 can be joined, 4 of 4 cannot.
      button->interactable = room.currentSize < room.maxSize;
      // The button keeps its room's place in the listing, also when rooms before it were left out.
      button->onClick = [this, i] { joinMatch(static_cast<int>(i)); };
    }
    matchGs.push_back(b.ref());
  }
  // This goes by the buttons made, not the rooms received, so it also shows when every room was
  // left out for its name.
  show(noRoomsText, matchGs.empty());
  HideHostJoin();
  processing_matches = false;
}

void CustomHUD::HideMatchGs() {
  joinGameLis = false;
  // A button may be gone already, in which case its reference gives null and is skipped.
  for (eng::ObjRef& r : matchGs)
    if (eng::SceneObject* o = r.get()) engine().destroy(*o);
  matchGs.clear();
  show(roomSlider, false);
}

void CustomHUD::joinMatch(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= rooms_.size() || !manager || !service_) return;
  const eng::MatchInfo room = rooms_[static_cast<std::size_t>(i)];
  manager->matchName = room.name;
  manager->matchSize = room.currentSize;
  leaving_ = false;
  // Hosting and joining share one counter, so a new attempt of either kind outdates the answers to
  // earlier ones.
  const int ticket = ++ticket_;
  service_->joinRoom(room.networkId,
                     [this, ticket](bool ok, const std::string& error, const eng::MatchAddress& at) {
                       if (ticket != ticket_) return;  // left meanwhile
                       if (!ok) {
                         eng::logLine("Could not join the room: " + error);
                         showMessage(sentence("The room could not be joined: " + error));
                         return;
                       }
                       eng::logf("Joining the room at {}:{}", at.address, at.port);
                       if (!manager || !manager->startClient(at.address, static_cast<std::uint16_t>(at.port)))
                         showMessage("The room's host could not be reached.");
                     });
  joinGameLis = false;
  // The screens change before the service has answered. If the join then fails, this flag makes
  // dismissing the message reload the lobby instead of showing a list that is gone.
  playingGame = true;
  show(menuBackButton, false);
  HideMatchGs();
  RemoveCover();
}

// ---------------------------------------------------------------- the room

void CustomHUD::sessionEvent(const eng::net::SessionEventInfo& e) {
  using eng::net::SessionEvent;
  switch (e.what) {
    case SessionEvent::HostStarted:
    case SessionEvent::Connected:
      // Set for host and client alike; the Disconnected case uses it to tell the end of a room
      // from an attempt that never got in.
      inRoom_ = true;
      eng::logLine(e.what == SessionEvent::HostStarted
                       ? "Hosting the room on game port " + std::to_string(manager->port())
                       : "Joined the room");
      if (onRoomStarted) onRoomStarted();
      break;
    case SessionEvent::HostFailed:
      eng::logLine("Could not host: " + e.detail);
      break;
    case SessionEvent::ConnectFailed:
      eng::logLine("Could not connect to the room: " + e.detail);
      showMessage("The room's host could not be reached.");
      break;
    case SessionEvent::Disconnected: {
      // The old value is kept because the flag is cleared before `onRoomEnded` runs. Without it, a
      // disconnect outside a room would run the callback and show a message.
      const bool wasIn = inRoom_;
      inRoom_ = false;
      if (wasIn && onRoomEnded) onRoomEnded();
      if (wasIn && !leaving_) {
        eng::logLine("The room has closed");
        showMessage(e.reason == eng::net::CloseReason::HostStopped ? "The host left: the room has closed."
                                                                   : "The connection to the room was lost.");
      }
      break;
    }
    case SessionEvent::ClientConnected:
    case SessionEvent::ClientDisconnected:
      eng::logf("A player {} the room ({} in the room)",
                e.what == SessionEvent::ClientConnected ? "joined" : "left", manager->connectionCount());
      break;
  }
}

void CustomHUD::pressLeave() {
  // Set before anything is stopped, so that the disconnect this causes is not shown to the player
  // as a lost room.
  leaving_ = true;
  ++ticket_;  // answers to what this peer asked before are news no more
  eng::SceneObject* local = EggControllerScript::PlayerOnline.get();
  eng::net::NetObject* net = local ? local->get<eng::net::NetObject>() : nullptr;
  // A host whose own player object is not there yet still hosts: it must close its room too.
  if ((net && net->isServer()) || (manager && manager->isServer())) {
    eng::logLine("SERVER disconnect");
    // The listing is withdrawn before the host stops, so that the service does not go on offering
    // a room that is closing.
    if (service_) service_->destroyRoom();
    manager->stopHost();
    manager->disconnectAllClients();
  } else if (manager && manager->hasClient()) {
    manager->stopClient();
    eng::logLine("CLIENT disconnect");
  } else {
    eng::logLine("null client");
  }
  Constants::ResetStaticVars();
}

void CustomHUD::pressBack() {
  // A running or half-made room comes first, since it has to be left properly before the scene
  // changes. The list and the set-up screen lead back one step, and the first screen leads to the
  // main menu.
  if (playingGame) {
    pressLeave();
    engine().loadScene("MainMenu");
  } else if (joinGameLis) {
    HideMatchGs();
    DisplayHostJoin();
  } else if (hostSetUp) {
    HideHostSetUp();
    DisplayHostJoin();
  } else {
    engine().loadScene("MainMenu");
  }
}

void CustomHUD::AddCover() { show(cover, true); }
void CustomHUD::RemoveCover() { show(cover, false); }

// ---------------------------------------------------------------- messages

void CustomHUD::showMessage(const std::string& text) {
  // There is one message box, so a later message replaces the text of an earlier one that is still
  // open.
  if (messageText) messageText->text = text;
  show(message, true);
}

void CustomHUD::dismissMessage() {
  show(message, false);
  if (playingGame) {
    // A room was half made (or has closed): a fresh lobby, not the remains of its course.
    if (manager && (manager->isServer() || manager->hasClient())) pressLeave();
    // Loading the scene afresh also drops what the failed attempt left set, such as the hidden
    // menus and `playingGame`.
    engine().loadScene("OnlineScene");
    return;
  }
  // Outside a room no reload is needed: whichever screen is open is closed and the first one is
  // shown again.
  if (joinGameLis) HideMatchGs();
  if (hostSetUp) HideHostSetUp();
  DisplayHostJoin();
}

}  // namespace game
