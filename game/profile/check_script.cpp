/*
 * Hashes salted strings built from stored profile values and compares them with the hashes saved
 * beside them. The H_ methods read values back from the store, so a value must be written before
 * its H_ call. CHECK recomputes each kind of hash and resets what differs. unlockHash and xpHash
 * loop up to Constants::eggNo, so the catalogue must be loaded before either is used.
 */
#include "game/profile/check_script.h"

#include <string>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/profile/constants.h"
#include "game/profile/integrity_hash.h"
#include "game/profile/pref_keys.h"

namespace game {

namespace {

// Fixed salts of the integrity strings. Changing any of them invalidates every stored profile.
constexpr std::string_view kCoinSalt = "q7#Lm2$Vx9!Rt4&Z";      // 16
constexpr std::string_view kScorePrefix = "Sc0re+Pre:";         // 10
constexpr std::string_view kScoreSuffix = ":tail~Hsh#913";      // 13
constexpr std::string_view kUnlockSeparator = "|e@g|";          // 5
constexpr std::string_view kUnlockSalt = "Unl0cK&Salt*2024!x";  // 18
constexpr std::string_view kXpSeparatorA = "<lv:x>";            // 6
constexpr std::string_view kXpSeparatorB = "[xp;o]";            // 6
constexpr std::string_view kXpSalt = "L3vel^Salt%Ok?";          // 14
static_assert(kCoinSalt.size() == 16 && kScorePrefix.size() == 10 && kScoreSuffix.size() == 13);
static_assert(kUnlockSeparator.size() == 5 && kUnlockSalt.size() == 18);
static_assert(kXpSeparatorA.size() == 6 && kXpSeparatorB.size() == 6 && kXpSalt.size() == 14);

eng::Prefs& prefs() { return eng::Prefs::current(); }

}  // namespace

int CheckScript::coinHash(int coins) {
  std::string s = std::to_string(coins);
  s += kCoinSalt;
  return integrityHash(s);
}

int CheckScript::scoreHash(int score) {
  std::string s(kScorePrefix);
  s += std::to_string(score);
  s += kScoreSuffix;
  return integrityHash(s);
}

int CheckScript::unlockHash() {
  std::string s;
  for (int i = 0; i < Constants::eggNo; ++i)
    if (prefs().getInt(keys::egg(i), 0) == 1) {
      // With eggs 0 and 22 unlocked the string is 0, separator, 22, separator, salt. The separator
      // keeps eggs 1 and 2 distinct from egg 12.
      s += std::to_string(i);
      s += kUnlockSeparator;
    }
  s += kUnlockSalt;
  return integrityHash(s);
}

int CheckScript::xpHash() {
  std::string s;
  for (int i = 0; i < Constants::eggNo; ++i) {
    const int level = prefs().getInt(keys::eggLevel(i), 0);
    if (level == 0) continue;
    // The separator between the numbers keeps level 1 with 23 points distinct from level 12 with
    // 3.
    s += std::to_string(level);
    s += kXpSeparatorA;
    s += std::to_string(prefs().getInt(keys::eggProgress(i), 0));
    s += kXpSeparatorB;
  }
  s += kXpSalt;
  return integrityHash(s);
}

void CheckScript::H_COIN() { prefs().setInt(keys::COIN_HASH, coinHash(prefs().getInt(keys::COINS, 0))); }

void CheckScript::H_EGG_SCORE(int egg) {
  prefs().setInt(keys::eggScoreHash(egg), scoreHash(prefs().getInt(keys::eggScore(egg), 0)));
}

void CheckScript::H_EGG() { prefs().setInt(keys::UNLOCK_HASH, unlockHash()); }

void CheckScript::H_XP() { prefs().setInt(keys::XP_HASH, xpHash()); }

void CheckScript::un_unlock_all_eggs() {
  // Groups the flags with their new hash, so an interruption cannot leave one without the other.
  // H_EGG comes last because it hashes the flags just written.
  eng::Prefs::Transaction t(prefs());
  for (int i = 1; i < Constants::eggNo; ++i)
    if (i != 22) prefs().setInt(keys::egg(i), 0);
  H_EGG();
}

bool CheckScript::CHECK() {
  eng::Prefs& p = prefs();
  // Stays false when only an unowned egg selection is cleared, so that alone does not make
  // ChangeCoins, UnlockEgg or AddXP refuse.
  bool found = false;

  // loadProfile sets egg 0's flag and the coin hash in one transaction, so the flag without the
  // hash means the hash was removed, not that this is a first launch.
  if (!p.hasKey(keys::COIN_HASH) && p.getInt(keys::egg(0), 0) == 1) {
    eng::logLine("who deleted the scroogé variable");
    Constants::RESET_COINS();
    found = true;
  }
  if (const int a = p.getInt(keys::COINS, 0); a != 0) {
    const int b = p.getInt(keys::COIN_HASH, 0);
    if (b != 0 && b != coinHash(a)) {
      eng::logLine("COIN HASH CHEAT");
      Constants::RESET_COINS();
      found = true;
    }
  }
  // Compares the balance in memory with the stored one; a reset above has already brought the two
  // into step.
  if (Constants::GetCoins() != p.getInt(keys::COINS, 0)) {
    eng::logLine("COIN COUNT CHEAT");
    Constants::RESET_COINS();
    found = true;
  }
  // An index outside the catalogue is owned by nobody, whatever the store says (its flag is not
  // covered by the unlock hash, and a catalogue can shrink between versions).
  if (Constants::currentEgg != 0 && (Constants::currentEgg < 0 || Constants::currentEgg >= Constants::eggNo ||
                                     p.getInt(keys::egg(Constants::currentEgg), 0) == 0))
    Constants::currentEgg = 0;
  if (unlockHash() != p.getInt(keys::UNLOCK_HASH, 0)) {
    eng::logLine("EGG UNLOCK CHEAT");
    un_unlock_all_eggs();
    found = true;
  }
  if (xpHash() != p.getInt(keys::XP_HASH, -1)) {
    eng::logLine("XP CHEAT");
    Constants::RESET_XP();
    found = true;
  }
  for (int i = 0; i < Constants::eggNo; ++i) {
    if (scoreHash(p.getInt(keys::eggScore(i), 0)) != p.getInt(keys::eggScoreHash(i), 0)) {
      eng::logLine("EGG HIGH SCORE CHEAT");
      // Each score has its own hash, so a mismatch costs only that egg its best score.
      eng::Prefs::Transaction t(p);
      p.setInt(keys::eggScore(i), 0);
      H_EGG_SCORE(i);
      found = true;
    }
  }
  return found;
}

}  // namespace game
