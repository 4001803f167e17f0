#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/run/run_result.h"

namespace eng {
class UIText;
}

namespace game {

/// Runs one run on the scene object "Controller": turns the egg's x into the score, pauses and
/// resumes, ends the run when the egg breaks (rewards, records, missions) and shows the death menu
/// 1.2 s of game time later. Restart reloads "GrassScene".
class ControllerScript : public eng::Component {
 public:
  // ---- set in the scene ----
  /// This controller runs an online race: the egg arrives when the race begins, a death keeps the
  /// egg for a restart in place, and the host's departure ends the run (see the online hooks).
  bool online = false;
  eng::SceneObject* pauseMenu = nullptr;
  /// Children by position: 0 new-best marker, 1 score text, 2 gain text, 6 "XP : " text.
  eng::SceneObject* deathMenu = nullptr;
  eng::UIText* scoreText = nullptr;
  /// The HUD's "BEST : " line (may be null): it shows this run's score once the run ends with a new
  /// best, so the HUD and the death menu's marker agree.
  eng::UIText* bestText = nullptr;
  eng::SceneObject* turnOffPause = nullptr;  ///< the pause button
  eng::SceneObject* turnOnCoins = nullptr;   ///< coin display (a UIText on it or a child)
  eng::UIText* causeText = nullptr;          ///< on the death menu: why the run ended

  // ---- class-level run state ----
  static inline int Score = 0;
  static inline int extraCoins = 0;
  /// The result of the latest run that ended (set by onDie).
  static inline RunResult lastRun;
  /// Called when the death menu shows, with that run's result (the app's --runs mode).
  static inline std::function<void(const RunResult&)> onRunFinished;
  /// Called once when the run ends, after the rewards are counted. The world, which sits above the
  /// run, hangs its reaction here: the cloud sets it while it lives and slows to a stop.
  static inline std::function<void()> onEggBroken;

  // ---- online hooks: the race, which sits above the run, fills them in ----
  /// Called every frame of an online race once this peer's networked player and the race screen
  /// ("Cont2") are both gone: the host has left.
  static inline void (*onHostGone)() = nullptr;
  /// True on the peer that hosts the race: its pause keeps the game running for everyone.
  static inline bool (*hostsRace)() = nullptr;
  /// Leaves the room (the lobby's leave).
  static inline void (*leaveRoom)() = nullptr;
  /// Puts the world back for a restart in place: background, darkening, skill timers, cloud.
  static inline void (*resetWorld)() = nullptr;

  /// Adds yolk coins and rehashes them.
  static void addExtra(int a);
  /// Rehashes extraCoins.
  static void updateC();
  /// Zeroes extraCoins when its hash does not match (changed from outside the game).
  static void checkC();
  /// Replaces a profane player name with "Name".
  static void PCheck();

  /// Shows the pause menu and stops game time; nothing once the run has ended (its death menu is
  /// coming or showing) or while already paused.
  void onPause();
  void unPause();
  /// The device back key (Escape): pauses a running run, resumes a paused one, and does nothing once
  /// the run has ended.
  void onBackKey();
  void restart();
  void mainMenu();
  /// Switches the egg on or off in place (online restarts).
  void playerSet(bool o);
  /// Ends the run; a second call in the same run does nothing.
  void onDie();
  eng::Routine menuWait(bool hi, int gain);
  void DeathMenu(bool hi, int gain);

  bool dead() const { return dead_; }
  bool locked() const { return loc; }
  /// Why this run ended (Unknown while it runs or when the end came from outside the egg).
  DeathCause deathCause() const { return cause_; }

  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  /// Shows the pause menu; stops game time unless `keepTime`.
  void pause(bool keepTime);
  void onlineUpdate();
  /// Raises the score to the egg's distance (x / 5) when it went further.
  void scoreFrom(const eng::SceneObject& egg);
  void restartInPlace();
  eng::ObjRef player;
  /// The online race screen ("Cont2"), taken at start.
  eng::ObjRef raceScreen_;
  int ts = 0;
  bool loc = false;
  float prevTScale = 1;
  bool dead_ = false;
  DeathCause cause_ = DeathCause::Unknown;
  double startTime_ = 0;
  static inline int e_coinH = 0;
};

}  // namespace game
