#pragma once
#include <vector>

#include "game/run/death_cause.h"

namespace game {

/// What one run came to, made once when the egg breaks. `recordRun` writes it into the profile;
/// the death menu, the --runs report and the score board read it.
struct RunResult {
  // ---- the run ----
  int score = 0;
  int egg = 0;                             ///< the egg played
  int extraCoins = 0;                      ///< coins from yolk pickups
  float maxSpeed = 0;                      ///< highest speed reached, units/s
  float maxDamage = 0;                     ///< largest single hit
  float time = 0;                          ///< game seconds from the run's start to the break
  DeathCause cause = DeathCause::Unknown;  ///< why the egg broke
  bool zen = false;                        ///< played in zen mode (no experience, bests or missions)

  // ---- what recording it did ----
  std::vector<int> missionsCompleted;  ///< missions this run completed, in the order reported
  int gain = 0;                        ///< coins credited (0 when the record was refused)
  bool newBest = false;                ///< a new best score over all eggs
  bool saved = false;                  ///< every reward reached the store; false: none did
};

/// Records the end of a run in one transaction: experience and levels, missions and their
/// unlocks, the egg's best score and records, the overall best, the coins and the egg's coin
/// total, each guarded value with its hash. The notices it earns (level reached, eggs unlocked)
/// are shown in that order once it is saved. When the store refuses it, the profile stays as it
/// was before the run, in memory and on disk, and `saved` is false.
void recordRun(RunResult& r);

}  // namespace game
