#include "game/online/online_autoplay.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/session_manager.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/online/custom_hud.h"
#include "game/online/race_report.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/run/controller_script.h"

namespace game {

int OnlineAutoplay::wantedRoom(const std::vector<eng::MatchInfo>& rooms) {
  auto open = [&](std::size_t i) { return rooms[i].currentSize < rooms[i].maxSize; };
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    const std::string& n = rooms[i].name;
    const bool named =
        !plan.roomName.empty() && (n == plan.roomName || n.substr(0, n.find('\n')) == plan.roomName);
    const bool byId = plan.roomName.empty() && plan.roomId != 0 && rooms[i].networkId == plan.roomId;
    if ((named || byId) && open(i)) return static_cast<int>(i);
  }
  if (!plan.roomName.empty() || plan.roomId != 0) return -1;
  const auto i = static_cast<std::size_t>(plan.room);
  return plan.room >= 0 && i < rooms.size() && open(i) ? plan.room : -1;
}

void OnlineAutoplay::start() {
  hud_ = object().get<CustomHUD>();
  if (!hud_) return;
  static const bool countingDeaths = [] {
    ControllerScript::onRunFinished = [chained = ControllerScript::onRunFinished](const RunResult& r) {
      ++RaceReport::deaths;
      RaceReport::deathGain += r.gain;
      if (r.saved && !r.zen) RaceReport::deathXp += r.score;
      eng::logf("Run ended: score {} gain {}", r.score, r.gain);
      if (chained) chained(r);
    };
    return true;
  }();
  (void)countingDeaths;
  // A failed join reloads the lobby: the time allowed counts from the first one.
  if (firstStart_ < 0) firstStart_ = engine().time.realtime;
  if (plan.role == OnlinePlan::Role::Host) {
    hud_->pressHost();
    if (hud_->hostRoomName) {
      hud_->hostRoomName->text = plan.title;
      hud_->OnRoomNameChange();
      if (hud_->roomName != plan.title) eng::logLine("The room title \"" + plan.title + "\" was refused");
    }
    Constants::online_gamemode = plan.mode;
    if (plan.raceLength > 0)
      Constants::raceMode_end = plan.raceLength;
    else if (plan.mode == "RaceMode")
      Constants::raceMode_end = eng::Prefs::current().getInt(keys::RACE_LENGTH, 400);
    Constants::myEggOnly = plan.eggOnly;
    hud_->startHosting();
  } else if (plan.role == OnlinePlan::Role::Join) {
    hud_->pressJoin();
  }
}

void OnlineAutoplay::update() {
  if (!hud_) return;
  const double now = engine().time.realtime;
  if (plan.role == OnlinePlan::Role::Join && !joined_ && hud_->message && hud_->message->activeSelf() &&
      now >= nextTry_) {
    // The listing failed (the matchmaker is still starting, say): try again shortly.
    nextTry_ = now + 1;
    hud_->dismissMessage();
    hud_->pressJoin();
  }
  if (plan.role == OnlinePlan::Role::Join && !joined_ && hud_->joinGameLis && now >= nextTry_) {
    const int i = wantedRoom(hud_->rooms());
    if (i >= 0) {
      eng::logf("Joining room {} of the listing", i);
      joined_ = true;
      hud_->joinMatch(i);
    } else if (now - firstStart_ > plan.giveUpAfter) {
      eng::logf("No room to join at index {} of the listing", plan.room);
      engine().requestQuit();
    } else {
      // The host's room shows once the matchmaker has reached its game port: ask again.
      nextTry_ = now + 1;
      hud_->pressBack();
      hud_->pressJoin();
    }
  }
  const bool in = hud_->inRoom();
  if (in && now >= nextReport_) {
    nextReport_ = now + 2;
    const auto n = engine().findAllWithTag("OnlinePlayer").size();
    eng::logf("room: {} networked players, {} connections", n,
              hud_->manager ? hud_->manager->connectionCount() : 0);
  }
  report(false);
  if (wasInRoom_ && !in) {
    // What the end of the room shows (the host-left panel, the run's end) comes a frame or more later.
    eng::logLine("The room has ended: quitting");
    quitAt_ = now + kLingerAfterRoom;
  }
  wasInRoom_ = in;
  if (quitAt_ >= 0 && now >= quitAt_) {
    report(true);
    engine().requestQuit();
  }
}

void OnlineAutoplay::report(bool now) {
  const double t = engine().time.realtime;
  std::string state = RaceReport::state(engine());
  // A report repeats now and then even when nothing changed: a watcher can tell a still room
  // from a program that stopped.
  if (!now && state == lastReport_ && t < lastReportAt_ + kReportAtLeastEvery) return;
  eng::logLine("race report: " + RaceReport::line(engine()));
  lastReport_ = std::move(state);
  lastReportAt_ = t;
}

}  // namespace game
