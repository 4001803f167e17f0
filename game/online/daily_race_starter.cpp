#include "game/online/daily_race_starter.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/session_manager.h"
#include "game/online/custom_hud.h"
#include "game/online/race_rules.h"
#include "game/profile/constants.h"

namespace game {

void DailyRaceStarter::start() {
  if (Constants::IS_RACE_STARTER) StartDailyRace();
}

void DailyRaceStarter::StartDailyRace() {
  CustomHUD* hud = hud_ = CustomHUD::inScene();
  if (!hud || !hud->manager) {
    eng::logLine("Daily race: the scene has no lobby to open the room with");
    return;
  }
  Constants::playerName = "_host";
  Constants::raceMode_end = RaceRules::kDailyRaceLength;
  Constants::online_gamemode = std::string(RaceRules::DailyRace);
  hud->manager->matchSize = kMatchSize;
  hud->HostDailyRace();
  opened_ = true;
}

void DailyRaceStarter::update() {
  if (!opened_) return;
  CustomHUD* hud = hud_;
  const bool in = hud && hud->inRoom();
  // A room that never opened (the port or the service refused it) or that has closed after its
  // race: nothing is left for this build to do.
  const bool failed = hud && hud->message && hud->message->activeSelf();
  if ((inRoom_ && !in) || failed) {
    eng::logLine(failed ? "Daily race: the room could not be opened; quitting"
                        : "Daily race: the room has closed; quitting");
    engine().requestQuit();
    opened_ = false;
  }
  inRoom_ = in;
}

}  // namespace game
