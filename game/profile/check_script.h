#pragma once
#include <string>

#include "engine/core/component.h"

namespace game {

/// Guards the valuable parts of the profile (coins, unlocks, levels, best scores) with integrity
/// hashes kept next to them in the preference store, and repairs whatever no longer matches.
/// All operations are class-level; every hash is computed from the stored values, not from memory.
class CheckScript : public eng::Component {
 public:
  /// Computes the coin hash from "COINS" and writes it to "SCROOGEY".
  static void H_COIN();
  /// Computes egg `egg`'s best-score hash and writes it.
  static void H_EGG_SCORE(int egg);
  /// Computes the unlock hash and writes it to "cn".
  static void H_EGG();
  /// Computes the levels-and-experience hash and writes it to "xh".
  static void H_XP();
  /// Checks everything, repairs what does not match (one log line per finding) and returns true
  /// when it found tampering.
  static bool CHECK();
  /// Locks every egg but the starting egg and the gold egg, with a fresh unlock hash.
  static void un_unlock_all_eggs();

  // The hashed strings, exposed for tests and tools.
  static int coinHash(int coins);
  static int scoreHash(int score);
  static int unlockHash();
  static int xpHash();
};

}  // namespace game
