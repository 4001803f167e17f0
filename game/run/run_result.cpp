/*
 * Turns a finished run into profile changes and reports in the same RunResult what they came to.
 * recordRun checks the egg number, opens a store transaction and lets recordRewards do the
 * writing, while Constants::heldNotices points at a local list. The commit decides the rest: on
 * success the list is announced, on failure the in-memory state is read again and the outcome
 * fields are cleared.
 */
#include "game/run/run_result.h"

#include <string>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/profile/check_script.h"
#include "game/profile/constants.h"
#include "game/profile/pref_keys.h"
#include "game/profile/saturating.h"
#include "game/run/mission_log.h"

namespace game {

namespace {

// A number past the end of the list, as before a log has started, counts as not done.
bool missionDone(int n) {
  const auto i = static_cast<size_t>(n);
  return i < MissionLog::missionDone.size() && MissionLog::missionDone[i];
}

void recordRewards(RunResult& r, eng::Prefs& prefs) {
  const int egg = r.egg;
  if (r.zen) {
    // Integer division drops the remainder: a score of 87 with 10 extra coins gains 18.
    r.gain = saturatingAdd(r.extraCoins, r.score / 10);
    // The zen gain shown on the death menu is credited too, so what the player sees is what they get.
    Constants::ChangeCoins(r.gain);
    return;
  }
  Constants::AddXP(r.score, egg);
  auto mission = [&](int n) {
    if (missionDone(n)) return;
    MissionLog::doneMission(n);
    // doneMission re-reads the flags when its own commit fails, so the flag is asked again before
    // the mission is listed.
    if (missionDone(n)) r.missionsCompleted.push_back(n);
  };
  if (r.score >= 50) mission(0);
  if (r.score >= 200) mission(2);
  if (r.score >= 225 && egg == 7) mission(3);
  if (r.score >= 100 && egg == 0) mission(4);

  if (prefs.getInt(keys::eggScore(egg), 0) < r.score) {
    prefs.setInt(keys::eggScore(egg), r.score);
    CheckScript::H_EGG_SCORE(egg);
  }
  if (r.maxDamage > prefs.getFloat(keys::eggDamage(egg), 0))
    prefs.setFloat(keys::eggDamage(egg), r.maxDamage);
  if (r.maxSpeed > prefs.getFloat(keys::eggSpeed(egg), 0)) prefs.setFloat(keys::eggSpeed(egg), r.maxSpeed);

  // Compared before the write below, which would hide the difference; equalling the best is not a
  // new best.
  r.newBest = prefs.getInt(keys::BEST_SCORE, 0) < r.score;
  if (r.newBest) prefs.setInt(keys::BEST_SCORE, r.score);

  r.gain = saturatingAdd(r.score, r.extraCoins);
  Constants::ChangeCoins(r.gain);
  prefs.setInt(keys::eggTotalScore(egg), saturatingAdd(prefs.getInt(keys::eggTotalScore(egg), 0), r.gain));
}

}  // namespace

void recordRun(RunResult& r) {
  r.missionsCompleted.clear();
  r.gain = 0;
  r.newBest = false;
  r.saved = false;
  if (r.egg < 0 || r.egg >= Constants::eggNo) {
    eng::logf("recordRun: no egg {}; nothing recorded", r.egg);
    return;
  }
  auto& prefs = eng::Prefs::current();
  std::vector<std::string> notices;
  auto* outer = Constants::heldNotices;
  Constants::heldNotices = &notices;
  eng::Prefs::Transaction t(prefs);
  recordRewards(r, prefs);
  r.saved = t.commit();
  // The list is a local, so the pointer must go back before this function returns on either path.
  Constants::heldNotices = outer;
  if (!r.saved) {
    // All or nothing: memory goes back to what the disk holds, and nothing is announced.
    Constants::syncFromStore();
    MissionLog::syncFromStore();
    r.missionsCompleted.clear();
    r.gain = 0;
    r.newBest = false;
    return;
  }
  for (const auto& s : notices) Constants::notify(s);
}

}  // namespace game
