#include "game/online/online_autoplay.h"

#include <algorithm>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/session.h"
#include "engine/net/session_manager.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/bot/autoplay.h"
#include "game/online/bot_launcher.h"
#include "game/online/custom_hud.h"
#include "game/online/online_player_script.h"
#include "game/online/online_ui.h"
#include "game/online/race_messages.h"
#include "game/online/race_report.h"
#include "game/online/race_rules.h"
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
    if (auto* m = hud_->manager) {
      if (plan.matchSize > 0) m->matchSize = plan.matchSize;
      // Bots started on this machine all come from its own address.
      m->limits.maxConnectionsPerAddress =
          std::max(m->limits.maxConnectionsPerAddress, static_cast<std::size_t>(m->matchSize));
    }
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
  countDeaths(now);
  if (in) race(now);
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

void OnlineAutoplay::countDeaths(double now) {
  // A run's end is recorded (onDie) before its death menu shows, and a run ended by the host's
  // departure never shows one (time stops): the recorded result is what counts.
  const RunResult& r = ControllerScript::lastRun;
  auto key = [](const RunResult& x) {
    return std::tuple(x.time, x.score, x.gain, x.maxSpeed, x.maxDamage, x.egg);
  };
  if (key(r) == key(RunResult{}) || key(r) == key(lastDeath_)) return;
  lastDeath_ = r;
  ++RaceReport::deaths;
  RaceReport::deathGain += r.gain;
  if (r.saved && !r.zen) RaceReport::deathXp += r.score;
  eng::logf("Run ended: score {} gain {}", r.score, r.gain);
  diedAt_ = now;
}

void OnlineAutoplay::race(double now) {
  // The daily race host, made to race a shorter length (tests): the length it sends every second.
  if (plan.role == OnlinePlan::Role::Watch && plan.raceLength > 0 &&
      Constants::online_gamemode == RaceRules::DailyRace)
    Constants::raceMode_end = plan.raceLength;
  if (plan.forgeWinClaims && !forged_ && OnlinePlayerScript::setUp) forgeClaims();
  if (plan.role == OnlinePlan::Role::Host && plan.addBots > 0 && !botsAdded_) addBots();
  if (!Autoplay::enabled || plan.role == OnlinePlan::Role::Watch) return;
  // Begin as soon as the waiting screen lets this player, as a keen player would.
  OnlineUI* ui = OnlineUI::instance();
  if (!pressedBegin_ && ui && ui->beginReady()) {
    pressedBegin_ = true;
    eng::logLine("Autoplay presses Begin");
    ui->beginB->click();
  }
  // After a break, back on the course in place once the death menu is up (as Restart does).
  if (diedAt_ >= 0 && now >= diedAt_ + kRestartAfter && !OnlinePlayerScript::someone_has_won &&
      engine().time.timeScale > 0) {
    diedAt_ = -1;
    if (eng::SceneObject* c = engine().find("Controller"))
      if (auto* cs = c->get<ControllerScript>()) {
        eng::logLine("Autoplay restarts the run");
        cs->restart();
      }
  }
}

void OnlineAutoplay::addBots() {
  eng::net::SessionManager* m = hud_->manager;
  if (!m || !m->isServer()) return;
  botsAdded_ = true;
  for (int i = 0; i < plan.addBots; ++i) {
    BotLaunchOptions o;
    o.matchmaker = CustomHUD::matchmakerHost;
    aimAtHostedRoom(o, m->matchName, hud_->hostedRoomId());
    o.matchSize = m->matchSize;
    o.roomPlayers = m->connectionCount();
    o.extraArgs = plan.botArgs;
    launchBot(o);
  }
}

void OnlineAutoplay::forgeClaims() {
  OnlinePlayerScript *own = nullptr, *other = nullptr;
  for (eng::SceneObject* o : engine().findAllWithTag("OnlinePlayer"))
    if (auto* ps = o->get<OnlinePlayerScript>()) (ps->isOwner() ? own : other) = ps;
  eng::net::Session* s = own && other ? own->netObject()->session() : nullptr;
  if (!s) return;
  forged_ = true;
  eng::logLine("Autoplay sends two forged win claims");
  own->sendCommand(race_messages::CmdSomeoneWon, std::string("Forger"));
  s->sendCommand(other->netObject()->netId(), race_messages::CmdSomeoneWon, std::string("Forger"));
}

void OnlineAutoplay::report(bool now) {
  const double t = engine().time.realtime;
  // The whole state costs about as much as the rest of a racer's frame: it is compared a few times a
  // second, while the fields whose moment counts are looked at every frame.
  const eng::SceneObject* hostLeft = OnlineUI::serverLeftWindow.get();
  const auto moments = std::tuple(engine().time.timeScale, OnlinePlayerScript::someone_has_won,
                                  hud_->inRoom(), hostLeft && hostLeft->activeInHierarchy());
  if (!now && moments == moments_ && t < comparedAt_ + kCompareEvery) return;
  moments_ = moments;
  comparedAt_ = t;
  RaceReport::stateInto(engine(), state_);
  // A report repeats now and then even when nothing changed: a watcher can tell a still room
  // from a program that stopped.
  if (!now && state_ == lastReport_ && t < lastReportAt_ + kReportAtLeastEvery) return;
  line_.assign("race report: ");
  RaceReport::lineInto(line_, engine(), state_);
  eng::logLine(line_);
  lastReport_.swap(state_);  // both keep their room for the next builds
  lastReportAt_ = t;
}

}  // namespace game
