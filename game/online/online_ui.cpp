#include "game/online/online_ui.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/session_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_text.h"
#include "game/online/custom_hud.h"
#include "game/online/online_controller_script.h"
#include "game/online/online_player_script.h"
#include "game/online/race_rules.h"
#include "game/profile/constants.h"
#include "game/run/controller_script.h"

namespace game {

namespace {

const char* boolText(bool b) { return b ? "True" : "False"; }

/// What the countdown label shows once the countdown is over (instead of a tenth of a second).
constexpr int kGoShown = -1000;

void setLabel(eng::SceneObject& o, const std::string& s) {
  if (auto* t = o.getInChildren<eng::UIText>()) t->text = s;
}

void show(eng::SceneObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}

void resetCount() { OnlineUI::playerNo = 0; }

eng::net::SessionManager* lobbyManager() {
  auto* lobby = eng::engine().find("Lobby");
  return lobby ? lobby->get<eng::net::SessionManager>() : nullptr;
}

}  // namespace

OnlineUI* OnlineUI::instance() { return instance_; }

void OnlineUI::SetCount() {
  eng::net::SessionManager* m = instance_ ? instance_->manager : nullptr;
  if (!m) m = lobbyManager();
  if (m && m->isServer()) playerNo = m->connectionCount();
}

void OnlineUI::created() {
  instance_ = this;
  static const bool hooked = [] {
    Constants::addResetHook(&resetCount);
    return true;
  }();
  (void)hooked;
  // The run controller sits below this layer: it reaches the host-left panel through its hook.
  ControllerScript::onHostGone = &OnlineUI::OnServerLeaves;
}

void OnlineUI::destroyed() {
  if (instance_ == this) instance_ = nullptr;
  if (ControllerScript::onHostGone == &OnlineUI::OnServerLeaves) ControllerScript::onHostGone = nullptr;
}

void OnlineUI::start() {
  serverLeftWindow = serverLeftWindow_p ? serverLeftWindow_p->ref() : eng::ObjRef{};
  wrongVer = wrongVer_p ? wrongVer_p->ref() : eng::ObjRef{};
  playerNo = 0;
  ui = true;
  hostGone_ = false;
  if (!manager) manager = lobbyManager();
  hud_ = CustomHUD::inScene();
}

void OnlineUI::update() {
  const std::string& gm = Constants::online_gamemode;
  if (raceToText) {
    if (gm == RaceRules::RaceMode && shownGoal_ != Constants::raceMode_end) {
      shownGoal_ = Constants::raceMode_end;
      raceToText->text = "Race to " + std::to_string(shownGoal_);
    } else if (gm == RaceRules::DailyRace && shownGoal_ != RaceRules::kDailyRaceLength) {
      shownGoal_ = RaceRules::kDailyRaceLength;
      raceToText->text = "Daily race : first to 800";
    }
  }
  enoughPlayers = playerNo >= 1;
  if (ui) updateButton();

  // Once the room this screen belonged to has ended, "Cont2" goes: the run controller reads that
  // as the host's departure.
  if (hud_) {
    if (hud_->inRoom())
      sawRoom_ = true;
    else if (sawRoom_)
      object().setActive(false);
  }
}

bool OnlineUI::beginReady() const { return ui && beginB && beginB->interactable && shownReady_; }

void OnlineUI::updateButton() {
  const bool setUp = OnlinePlayerScript::setUp;
  eng::logDebugf("enough players? {}", boolText(enoughPlayers));
  eng::logDebugf("player set up? {}", boolText(setUp));
  const std::string& gm = Constants::online_gamemode;
  const int shown = gm == RaceRules::DailyRace ? RaceRules::shownPlayerCount(gm, playerNo) : playerNo;
  if (p_tex && shown != shownCount_) {
    shownCount_ = shown;
    p_tex->text = "Players : " + std::to_string(shown);
  }
  shownReady_ = false;
  if (!enoughPlayers || !setUp) {
    if (beginB) beginB->interactable = false;
    setCaption("Loading");
    return;
  }
  setCaption("Begin");
  if (!RaceRules::hasWinner(gm)) {
    show(raceToText ? &raceToText->object() : nullptr, false);
    show(raceTimerObj, false);
    if (beginB) beginB->interactable = true;
    shownReady_ = true;
    return;
  }
  show(raceTimerObj, true);
  const float timer = OnlinePlayerScript::race_timer;
  if (timer < 0) {
    if (beginB) beginB->interactable = true;
    shownReady_ = true;
    if (raceTimerObj && shownTenths_ != kGoShown) {
      shownTenths_ = kGoShown;
      setLabel(*raceTimerObj, "GO!");
    }
  } else {
    if (beginB) beginB->interactable = false;
    // The label changes ten times a second; the text is made only then.
    const int tenths = static_cast<int>(std::floor(timer * 10.0f + 0.5f));
    if (raceTimerObj && tenths != shownTenths_) {
      shownTenths_ = tenths;
      setLabel(*raceTimerObj, fmt::format("Begin in {:.1f}", static_cast<double>(tenths) / 10.0));
    }
  }
  show(raceToText ? &raceToText->object() : nullptr, true);
}

void OnlineUI::setCaption(const char* caption) {
  if (beginB_text && caption != shownCaption_) {
    shownCaption_ = caption;
    beginB_text->text = caption;
  }
}

void OnlineUI::stopIt() { ui = false; }

void OnlineUI::showWin(const std::string& winName, int winnings, int xp) {
  eng::logLine("WINNER : " + winName);
  eng::logLine("winnings : " + std::to_string(winnings));
  eng::logLine("xp reward : " + std::to_string(xp));
  if (!winPanel || winPanel->activeSelf()) return;
  winPanel->setActive(true);
  const int n = winPanel->childCount();
  if (n > 0) setLabel(winPanel->child(0), "WINNER\n" + winName);
  const bool rewards = winnings >= 0;
  for (int i = 1; i < 4 && i < n; ++i) winPanel->child(i).setActive(rewards);
  if (!rewards) return;
  if (n > 1) setLabel(winPanel->child(1), std::to_string(winnings));
  if (n > 3) setLabel(winPanel->child(3), "XP : " + std::to_string(xp));
}

void OnlineUI::unWin() { show(winPanel, false); }

void OnlineUI::WrongVersion(const std::string& myVer, const std::string& serverVer) {
  eng::logLine("WRONG VERSION");
  if (auto* w = wrongVer.get()) {
    w->setActive(true);
    if (w->childCount() > 0)
      setLabel(w->child(0),
               "Please update the game\n\nYour version : " + myVer + "\nHost's version : " + serverVer);
  }
  eng::engine().time.timeScale = 0;
}

void OnlineUI::OnServerLeaves() {
  if (hostGone_) return;
  // A room that could not be opened ends its host's own half-made session: the lobby says why, and
  // "the host has left" over that would tell the player that someone else left.
  // Nor is it news to a peer that left itself: a host that relayed a client's win stops hosting two
  // seconds later, and its own room ending is not "the host has left" (it is the host).
  if (auto* hud = CustomHUD::inScene(); hud && (hud->openFailed() || hud->leftOnPurpose())) return;
  hostGone_ = true;
  eng::logLine("Server left us ;(");
  if (auto* w = serverLeftWindow.get()) w->setActive(true);
  if (!OnlinePlayerScript::someone_has_won && OnlineControllerScript::begun)
    if (auto* c = eng::engine().find("Controller"))
      if (auto* cs = c->get<ControllerScript>()) cs->onDie();
  eng::engine().time.timeScale = 0;
}

}  // namespace game
