#include "game/run/mission_log.h"

#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"

namespace game {

std::vector<std::string> MissionLog::defaultDescriptions(const std::string& egg7, const std::string& egg0) {
  return {
      "Score 50 in one run",
      "Take more than 20 damage in a single hit",
      "Score 200 in one run",
      "Score 225 in one run with " + egg7,
      "Score 100 in one run with " + egg0,
  };
}

void MissionLog::start() {
  missionTexts = missionDescriptions;
  auto& prefs = eng::Prefs::current();
  missionDone.assign(missionTexts.size(), false);
  for (size_t i = 0; i < missionTexts.size(); ++i)
    missionDone[i] = prefs.getInt(keys::mission(static_cast<int>(i)), 0) == 1;
}

void MissionLog::doneMission(int n) {
  if (n < 0) return;
  const auto idx = static_cast<size_t>(n);
  // A mission without a text slot (or reported before any log started) is still kept in the store.
  if (idx >= missionDone.size()) missionDone.resize(idx + 1, false);
  if (missionDone[idx]) return;

  // The flag and its eggs' unlocks land together: a mission done with its egg still locked could
  // never be done again to unlock it.
  std::vector<std::string> notices;
  auto* outer = Constants::heldNotices;
  Constants::heldNotices = &notices;
  eng::Prefs::Transaction t(eng::Prefs::current());
  missionDone[idx] = true;
  eng::Prefs::current().setInt(keys::mission(n), 1);
  for (int i = 0; i < Constants::eggNo && static_cast<size_t>(i) < Constants::Eggs.size(); ++i) {
    const Egg& egg = Constants::Eggs[static_cast<size_t>(i)];
    if (egg.cost != -(n + 1)) continue;
    Constants::UnlockEgg(i);
    if (i != 4) notices.push_back("Unlocked " + egg.name);
  }
  const bool saved = t.commit();
  Constants::heldNotices = outer;
  if (!saved) {
    syncFromStore();
    return;
  }
  for (const auto& s : notices) Constants::notify(s);
}

void MissionLog::syncFromStore() {
  auto& prefs = eng::Prefs::current();
  for (size_t i = 0; i < missionDone.size(); ++i)
    missionDone[i] = prefs.getInt(keys::mission(static_cast<int>(i)), 0) == 1;
}

}  // namespace game
