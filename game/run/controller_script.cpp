#include "game/run/controller_script.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui_text.h"
#include "game/leaderboard/hs_controller.h"
#include "game/profile/check_script.h"
#include "game/profile/constants.h"
#include "game/profile/integrity_hash.h"
#include "game/profile/pref_keys.h"
#include "game/profile/saturating.h"
#include "game/run/egg_controller_script.h"
#include "game/run/follow_script.h"
#include "game/run/mission_log.h"
#include "game/run/player_script.h"
#include "game/run/run_result.h"
#include "game/screens/sound_manager.h"

namespace game {

namespace {
constexpr std::string_view kExtraCoinSalt = "yolkyShell7";  // 11 characters, the extra coins' own

int extraCoinHash(int v) { return integrityHash(std::to_string(v) + std::string(kExtraCoinSalt)); }

void setText(eng::SceneObject* o, const std::string& s) {
  if (!o) return;
  if (auto* t = o->getInChildren<eng::UIText>()) t->text = s;
}
}  // namespace

void ControllerScript::updateC() { e_coinH = extraCoinHash(extraCoins); }

void ControllerScript::checkC() {
  if (e_coinH != extraCoinHash(extraCoins)) {
    extraCoins = 0;
    updateC();
  }
}

void ControllerScript::addExtra(int a) {
  extraCoins = saturatingAdd(extraCoins, a);
  updateC();
}

void ControllerScript::PCheck() {
  if (Constants::isProfane(Constants::playerName)) {
    Constants::playerName = "Name";
    eng::Prefs::current().setString(keys::PLAYER_NAME, "Name");
  }
}

void ControllerScript::start() {
  PCheck();
  dead_ = false;
  loc = false;
  cause_ = DeathCause::Unknown;
  extraCoins = 0;
  Score = 0;
  updateC();
  player = EggControllerScript::Player;
  if (online)
    if (auto* c = engine().find("Cont2")) raceScreen_ = c->ref();
  startTime_ = engine().time.time;
  // The per-egg records written at death are this run's, not the highest since launch.
  PlayerScript::maxSpd = 0;
  PlayerScript::maxDam = 0;
}

void ControllerScript::update() {
  // Switching to another window or minimising this one pauses the run; it stays paused until the
  // player resumes it. A finished run has its death menu and needs no pause. In a room the race
  // goes on for everyone else, so the menu shows but this peer's time keeps running.
  if (eng::Input::focusLost() && !dead_) pause(online);
  checkC();
  if (online) onlineUpdate();
  if (loc) return;
  auto* egg = player.get();
  if (!egg) {
    if (!dead_ && EggControllerScript::spawnFailed()) {
      eng::logf("The run has no egg (egg {} could not be spawned): it ends at once", Constants::currentEgg);
      onDie();
    }
    return;
  }
  scoreFrom(*egg);
}

void ControllerScript::fixedUpdate() {
  // The egg moves in physics steps: looking after each one too (a frame may hold two), the best
  // distance is the same at any frame rate.
  if (loc) return;
  if (auto* egg = player.get()) scoreFrom(*egg);
}

void ControllerScript::scoreFrom(const eng::SceneObject& egg) {
  ts = static_cast<int>(egg.position().x / 5.0f);
  if (Score < ts) {
    Score = ts;
    if (!online && scoreText) scoreText->text = "SCORE : " + std::to_string(Score);
  }
}

void ControllerScript::onlineUpdate() {
  // The race spawns the egg when this peer begins.
  if (!player) player = EggControllerScript::Player;
  if (onHostGone && !EggControllerScript::PlayerOnline.get()) {
    auto* screen = raceScreen_.get();
    if (!screen || !screen->activeInHierarchy()) onHostGone();
  }
}

void ControllerScript::onPause() {
  // The host of a race runs everyone's course: its game goes on behind the menu.
  pause(online && hostsRace && hostsRace());
}

void ControllerScript::pause(bool keepTime) {
  auto& time = engine().time;
  // A pause menu over the death menu would hide the way on, and freeze the wait before it.
  if (dead_) return;
  // A second pause (the back key pressed again) must not remember the paused scale of 0, or
  // resuming would leave the game frozen.
  if (pauseMenu && pauseMenu->activeSelf()) return;
  prevTScale = time.timeScale;
  if (pauseMenu) pauseMenu->setActive(true);
  if (!keepTime) time.timeScale = 0;
}

void ControllerScript::unPause() {
  if (pauseMenu) pauseMenu->setActive(false);
  engine().time.timeScale = prevTScale;
}

void ControllerScript::onBackKey() {
  if (pauseMenu && pauseMenu->activeSelf())
    unPause();
  else
    onPause();
}

void ControllerScript::mainMenu() {
  if (online && leaveRoom) leaveRoom();
  engine().time.timeScale = 1;
  engine().loadScene("MainMenu");
}

void ControllerScript::restart() {
  dead_ = false;
  if (!online) {
    engine().time.timeScale = 1;
    engine().loadScene("GrassScene");
    return;
  }
  restartInPlace();
}

void ControllerScript::restartInPlace() {
  PCheck();
  if (engine().find("OnlinePanel")) return;
  engine().time.timeScale = 1;
  if (deathMenu) deathMenu->setActive(false);
  if (pauseMenu) pauseMenu->setActive(false);
  if (turnOnCoins) turnOnCoins->setActive(false);
  if (turnOffPause) turnOffPause->setActive(true);
  Score = 0;
  extraCoins = 0;
  updateC();
  auto* egg = player.get();
  if (egg)
    if (auto* rb = egg->get<eng::RigidBody>()) rb->setVelocity({0, 0});
  loc = false;
  cause_ = DeathCause::Unknown;
  startTime_ = engine().time.time;
  PlayerScript::maxSpd = 0;
  PlayerScript::maxDam = 0;
  if (resetWorld) resetWorld();
  if (auto* cam = engine().find("Main Camera"))
    if (auto* f = cam->get<FollowScript>()) f->setEnabled(true);
  // Where the race put the egg when it began: above the start of the course.
  EggControllerScript::movePlayer({-1, 0});
  playerSet(true);
  if (egg)
    if (auto* p = egg->get<PlayerScript>()) {
      p->immune = true;
      p->immuneTime = 1;
    }
}

void ControllerScript::playerSet(bool o) {
  auto* egg = player.get();
  if (!egg) return;
  if (auto* r = egg->get<eng::SpriteRenderer>()) r->setEnabled(o);
  if (auto* rb = egg->get<eng::RigidBody>()) {
    rb->setVelocity({0, 0});
    rb->freezePositionX = rb->freezePositionY = rb->freezeRotation = !o;
  }
  if (auto* c = egg->get<eng::Collider>()) c->setEnabled(o);
  if (auto* p = egg->get<PlayerScript>()) {
    p->setEnabled(o);
    if (o) {
      p->lifeOn = p->life;
      p->updateSprite();
    }
  }
}

void ControllerScript::onDie() {
  if (dead_) return;
  PCheck();
  if (EggControllerScript::soundManager) EggControllerScript::soundManager->MakeCrackNoise();
  loc = true;
  dead_ = true;

  const int egg = Constants::currentEgg;
  auto* eggObj = player.get();
  PlayerScript* ps = eggObj ? eggObj->get<PlayerScript>() : nullptr;
  cause_ = ps ? ps->deathCause() : DeathCause::Unknown;
  if (eggObj && online) {
    // Kept whole, switched off: a restart switches it on again in place.
    playerSet(false);
  } else if (eggObj) {
    // The engine has no component removal: the egg is made invisible and inert instead, which is
    // what removing those components achieves.
    if (auto* r = eggObj->get<eng::SpriteRenderer>()) {
      r->visible = false;
      r->setEnabled(false);
    }
    if (auto* rb = eggObj->get<eng::RigidBody>()) rb->setSimulated(false);
    if (auto* c = eggObj->get<eng::Collider>()) c->setEnabled(false);
    if (ps) ps->setEnabled(false);
  }
  if (eggObj && ps)
    for (const eng::Template* t : ps->deathObs)
      if (t) engine().spawn(*t, eggObj->position());

  RunResult r;
  r.score = Score;
  r.egg = egg;
  r.extraCoins = extraCoins;
  r.maxSpeed = PlayerScript::maxSpd;
  r.maxDamage = PlayerScript::maxDam;
  r.time = engine().time.time - startTime_;
  r.cause = cause_;
  r.zen = Constants::is_zen_mode;
  recordRun(r);
  lastRun = r;
  if (r.newBest && bestText) bestText->text = "BEST : " + std::to_string(r.score);

  if (auto* cam = engine().find("Main Camera"))
    if (auto* f = cam->get<FollowScript>()) f->setEnabled(false);

  if (onEggBroken) onEggBroken();

  auto& prefs = eng::Prefs::current();
  const int best = prefs.getInt(keys::eggScore(egg), 0);
  if (CheckScript::scoreHash(best) == prefs.getInt(keys::eggScoreHash(egg), -1)) {
    if (auto* hs = HSController::Instance()) hs->startPostScores();
  } else {
    eng::logLine("egg high score cheaté??");
  }

  startRoutine(menuWait(r.newBest, r.gain));
}

eng::Routine ControllerScript::menuWait(bool hi, int gain) {
  co_await eng::wait(1.2f);
  DeathMenu(hi, gain);
}

void ControllerScript::DeathMenu(bool hi, int gain) {
  if (deathMenu) {
    deathMenu->setActive(true);
    const int n = deathMenu->childCount();
    if (n > 0) deathMenu->child(0).setActive(hi);
    if (n > 1) setText(&deathMenu->child(1), "Score : " + std::to_string(Score));
    if (n > 2) setText(&deathMenu->child(2), std::to_string(gain));
    if (n > 6) setText(&deathMenu->child(6), "XP : " + std::to_string(Score));
  }
  if (causeText) causeText->text = std::string(deathCauseText(lastRun.cause));
  if (turnOffPause) turnOffPause->setActive(false);
  if (turnOnCoins) {
    turnOnCoins->setActive(true);
    setText(turnOnCoins, std::to_string(Constants::GetCoins()));
  }
  if (onRunFinished) onRunFinished(lastRun);
}

}  // namespace game
