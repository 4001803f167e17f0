#include "game/profile/constants.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <numeric>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/profile/check_script.h"
#include "game/profile/pref_keys.h"
#include "game/profile/saturating.h"
#include "game/version.h"

namespace game {

namespace {
eng::Prefs& prefs() { return eng::Prefs::current(); }
}  // namespace

// Five swear words and insults, a racial slur, two homophobic slurs and a dictator's surname.
const std::array<const char*, 9> Constants::rude_words = {"fuck",   "shit", "cunt", "bitch", "asshole",
                                                          "nigger", "fag",  "dyke", "hitler"};

void Constants::created() {
  // A race starter's first load hands over to the race scene without running the check.
  const bool firstLoad = !init;
  if (firstLoad && !loadProfile()) return;
  CheckScript::CHECK();
  // Once the check has settled the best score, the launch starts in the mode the menu would show.
  if (firstLoad) is_zen_mode = storedZenMode();
}

bool Constants::storedZenMode() {
  eng::Prefs& p = prefs();
  return p.getInt(keys::ZEN_MODE, 0) == 1 && p.getInt(keys::BEST_SCORE, 0) >= kZenModeBestScore;
}

bool Constants::loadProfile() {
  init = true;
  eng::Prefs& p = prefs();
  is_zen_mode = p.getInt(keys::ZEN_MODE, 0) == 1;
  cloudPref = cloudPref_p;
  Eggs = eggPublic;
  eggNo = static_cast<int>(Eggs.size());
  experience_points.assign(static_cast<size_t>(eggNo), 0);
  egg_levels.assign(static_cast<size_t>(eggNo), 0);

  // The whole set-up reaches the store together: a crash in the middle of a first launch must not
  // leave values without their hashes.
  auto setUp = [&] {
    eng::Prefs::Transaction t(p);
    p.deleteKey("F");
    p.deleteKey("D");
    coins = p.getInt(keys::COINS, 0);
    currentEgg = p.getInt(keys::CURRENT_EGG, 0);
    playerName = p.getString(keys::PLAYER_NAME, "Name");

    if (p.getInt(keys::egg(0), 0) == 0) {
      eng::logDebug("First play :-)");
      p.setInt(keys::COINS, 0);
      coins = 0;
      p.setInt(keys::egg(0), 1);
      p.setInt(keys::egg(22), 1);
      CheckScript::H_COIN();
      CheckScript::H_EGG();
    }
    if (p.getInt(keys::eggLevel(0), -1) == -1) {
      eng::logDebug("first play with xp :0");
      RESET_XP();
    }
    if (p.getInt(keys::eggScoreHash(17), -1) == -1) {
      for (int i = 0; i < eggNo; ++i) {
        if (p.getInt(keys::eggScore(i), -1) == -1) p.setInt(keys::eggScore(i), 0);
        CheckScript::H_EGG_SCORE(i);
      }
    }

    shopOrder.resize(static_cast<size_t>(eggNo));
    std::iota(shopOrder.begin(), shopOrder.end(), 0);
    std::sort(shopOrder.begin(), shopOrder.end(), comparator{});

    if (p.getInt(keys::LEVELS_LOADED, 0) != 0) {
      loadXPlists(true);
    } else {
      loadXPlists(false);
      p.setInt(keys::LEVELS_LOADED, 1);
    }
    CheckScript::H_XP();
    return t.commit();
  };
  if (!setUp()) {
    // The file takes no writes now (a full disk, a lock held by another program, failing writes):
    // it is left exactly as it is and this launch plays on a copy in memory.
    p.keepInMemory(p.lastFailure().empty() ? "the profile could not be written" : p.lastFailure());
    syncFromStore();
    setUp();
  }

  MIN_COMPATIBLE_VERSION = MIN_COMPATIBLE_VERSION_P;
  IS_RACE_STARTER = IS_RACE_STARTER_P;
  if (IS_RACE_STARTER) {
    engine().loadScene("OnlineScene");
    return false;
  }
  return true;
}

void Constants::syncFromStore() {
  eng::Prefs& p = prefs();
  coins = p.getInt(keys::COINS, 0);
  for (int i = 0; i < eggNo && static_cast<size_t>(i) < egg_levels.size(); ++i) {
    egg_levels[static_cast<size_t>(i)] = p.getInt(keys::eggLevel(i), 0);
    experience_points[static_cast<size_t>(i)] = p.getInt(keys::eggProgress(i), 0);
  }
}

void Constants::notify(const std::string& text) {
  if (heldNotices)
    heldNotices->push_back(text);
  else if (showNotice)
    showNotice(text);
}

// ---------------------------------------------------------------- coins and unlocks

bool Constants::ChangeCoins(int c) {
  if (CheckScript::CHECK()) return false;
  eng::Prefs::Transaction t(prefs());
  coins = saturatingAdd(coins, c);
  prefs().setInt(keys::COINS, coins);
  CheckScript::H_COIN();
  if (t.commit()) return true;
  syncFromStore();
  return false;
}

void Constants::RESET_COINS() {
  eng::Prefs::Transaction t(prefs());
  coins = 0;
  prefs().setInt(keys::COINS, 0);
  CheckScript::H_COIN();
  if (!t.commit()) syncFromStore();
}

bool Constants::UnlockEgg(int a) {
  if (a < 0 || a >= eggNo) {
    eng::logf("UnlockEgg: no egg {}", a);
    return false;
  }
  if (CheckScript::CHECK()) return false;
  eng::Prefs::Transaction t(prefs());
  prefs().setInt(keys::egg(a), 1);
  CheckScript::H_EGG();
  return t.commit();
}

// ---------------------------------------------------------------- experience

bool Constants::AddWinnings(int coins, int xp, int egg) {
  bool saved = false;
  {
    eng::Prefs::Transaction t(prefs());
    saved = ChangeCoins(coins) && AddXP(xp, egg);
    saved = t.commit() && saved;
  }
  if (!saved) syncFromStore();
  return saved;
}

bool Constants::AddXP(int amount, int egg) {
  if (egg < 0 || egg >= eggNo) {
    eng::logf("AddXP: no egg {}", egg);
    return false;
  }
  if (CheckScript::CHECK()) return false;
  const auto e = static_cast<size_t>(egg);
  const int before = egg_levels[e];
  {
    eng::Prefs::Transaction t(prefs());
    experience_points[e] = saturatingAdd(experience_points[e], amount);
    prefs().setInt(keys::eggProgress(egg), experience_points[e]);
    CheckScript::H_XP();
    levelUp(egg);
    if (!t.commit()) {
      syncFromStore();
      return false;
    }
  }
  if (egg_levels[e] != before) notify(Eggs[e].name + " reached level " + std::to_string(egg_levels[e] + 1));
  return true;
}

void Constants::levelUp(int egg) {
  const auto e = static_cast<size_t>(egg);
  eng::Prefs::Transaction t(prefs());
  while (experience_points[e] >= xpToNextLevel(egg_levels[e])) {
    experience_points[e] -= xpToNextLevel(egg_levels[e]);
    egg_levels[e] += 1;
    prefs().setInt(keys::eggLevel(egg), egg_levels[e]);
    prefs().setInt(keys::eggProgress(egg), experience_points[e]);
    CheckScript::H_XP();
  }
  if (!t.commit()) syncFromStore();
}

void Constants::loadXPlists(bool cheq) {
  // When the check repairs something it has already put the repaired values in the store; they are
  // read below all the same, so a later gain never writes values counted from zero over them.
  if (cheq) CheckScript::CHECK();
  for (int i = 0; i < eggNo; ++i) {
    egg_levels[static_cast<size_t>(i)] = prefs().getInt(keys::eggLevel(i), 0);
    experience_points[static_cast<size_t>(i)] = prefs().getInt(keys::eggProgress(i), 0);
  }
  CheckScript::H_XP();
}

void Constants::RESET_XP() {
  eng::logDebug("RESET XP");
  eng::Prefs::Transaction t(prefs());
  for (int i = 0; i < eggNo; ++i) {
    egg_levels[static_cast<size_t>(i)] = 0;
    experience_points[static_cast<size_t>(i)] = 0;
    prefs().setInt(keys::eggLevel(i), 0);
    prefs().setInt(keys::eggProgress(i), 0);
  }
  CheckScript::H_XP();
  if (!t.commit()) syncFromStore();
}

// ---------------------------------------------------------------- helpers

int Constants::comparator::Compare(int x, int y) const {
  auto key = [](int egg) -> long long {
    const int cost = Eggs[static_cast<size_t>(egg)].cost;
    return cost >= 0 ? cost : 1000000LL - cost;
  };
  const long long a = key(x), b = key(y);
  return a < b ? -1 : (a > b ? 1 : 0);
}

bool Constants::isProfane(std::string_view h) {
  std::string s;
  s.reserve(h.size());
  for (char c : h)
    if (c != ' ') s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* w : rude_words)
    if (s.find(w) != std::string::npos) return true;
  return false;
}

namespace {
// The second dot-separated component as a number; false when there is none or it is not a number.
bool minorOf(std::string_view v, int& out) {
  const auto dot = v.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view rest = v.substr(dot + 1);
  rest = rest.substr(0, rest.find('.'));
  const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
  return ec == std::errc() && ptr == rest.data() + rest.size();
}
}  // namespace

bool Constants::VersionsCompatible(std::string_view hostVer, int host_min_requirement) {
  return VersionsCompatible(hostVer, host_min_requirement, appVersion());
}

bool Constants::VersionsCompatible(std::string_view hostVer, int host_min_requirement,
                                   std::string_view ownVer) {
  int hostMinor = 0, ownMinor = 0;
  if (!minorOf(hostVer, hostMinor) || !minorOf(ownVer, ownMinor)) {
    eng::logf("Version strings not comparable: host {} own {}", hostVer, ownVer);
    return false;
  }
  if (hostMinor < MIN_COMPATIBLE_VERSION) return false;
  return ownMinor >= host_min_requirement;
}

void Constants::ResetStaticVars() {
  currentCrackLv = 0;
  myEggOnly = false;
  raceMode_end = -1;
  online_gamemode.clear();
  for (auto* f : resetHooks) f();
}

void Constants::addResetHook(void (*f)()) {
  for (auto* g : resetHooks)
    if (g == f) return;
  resetHooks.push_back(f);
}

}  // namespace game
