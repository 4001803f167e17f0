#include "game/leaderboard/leaderboard_controller.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/http/http.h"
#include "engine/ui/ui_text.h"
#include "game/leaderboard/hs_controller.h"
#include "game/leaderboard/score_entry_script.h"
#include "game/profile/constants.h"

namespace game {

namespace {

// A whole decimal number, or nothing.
std::optional<int> wholeNumber(const std::string& s) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::string thousands(long long v) {
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

}  // namespace

LeaderboardController* LeaderboardController::Instance() {
  return instanceObject.get() ? instance5 : nullptr;
}

void LeaderboardController::created() {
  if (Instance() && Instance() != this) {
    setEnabled(false);  // a duplicate never starts
    engine().destroy(object());
    return;
  }
  instance5 = this;
  instanceObject = object().ref();
}

void LeaderboardController::destroyed() {
  if (instance5 == this) {
    instance5 = nullptr;
    instanceObject = {};
  }
}

void LeaderboardController::start() {
  eng::logDebug("Running GetScores()");
  if (auto* hs = HSController::Instance()) hs->startRoutine(hs->GetScores());
  if (youText) {
    youText->text.clear();
    startRoutine(GetRank());
  }
}

void LeaderboardController::update() {
  if (auto* t = LoadingText.get())
    if (t->activeSelf() != loading) t->setActive(loading);
  if (!emptyText) return;
  // An empty card alone does not tell a missing server from a board nobody has played on yet.
  const eng::SceneObject* list = content.get();
  const bool empty = !loading && (!list || list->childCount() == 0);
  emptyText->text = fetchFailed ? kNoServer : kNoScores;
  if (emptyText->object().activeSelf() != empty) emptyText->object().setActive(empty);
}

void LeaderboardController::getScrollEntrys() {
  eng::SceneObject* list = content.get();
  if (!list) return;
  // Detached at once and freed at the frame's end, so the new rows are the only children.
  while (list->childCount() > 0) {
    eng::SceneObject& row = list->child(list->childCount() - 1);
    row.setParent(nullptr, false);
    engine().destroy(row);
  }
  auto* hs = HSController::Instance();
  if (!hs || !hs->onlineHighscore || !rowTemplate) return;
  const std::string& id = HSController::deviceUniqueIdentifier;
  const std::vector<std::string>& f = *hs->onlineHighscore;
  int rows = 0;
  for (size_t i = 0; i + 1 < f.size(); i += 4) {
    // An unfinished entry at the end has no row; nor has a record whose numbers are not whole.
    if (i + 3 >= f.size()) break;
    const auto egg = wholeNumber(f[i + 1]), score = wholeNumber(f[i + 2]);
    if (!egg || !score) continue;
    if (rows++ == kMaxRows) {
      eng::logf("Leaderboard: the list holds more than {} entries; only the first {} are shown", kMaxRows,
                kMaxRows);
      break;
    }
    eng::SceneObject& row = engine().spawn(*rowTemplate, {0, 0}, 0, list);
    if (auto* entry = row.get<ScoreEntryScript>())
      entry->SetEntry(f[i], *egg, *score, f[i + 3] == id, static_cast<int>(i / 4 + 1));
  }
}

std::string LeaderboardController::youLine(long long rank, long long total, double betterThan) {
  const int percent = static_cast<int>(std::floor(std::clamp(betterThan, 0.0, 1.0) * 100 + 1e-9));
  return "You: #" + thousands(rank) + " of " + thousands(total) + " \u2014 better than " +
         std::to_string(percent) + " %";
}

eng::Routine LeaderboardController::GetRank() {
  auto* hs = HSController::Instance();
  if (!hs) co_return;
  auto www = engine().system<eng::Http>().client().get(hs->rankURL(Constants::currentEgg));
  co_await eng::untilDone(www);
  if (!youText) co_return;
  if (!www->ok()) {
    youText->text.clear();  // no entry yet, or no server: the line stays away
    co_return;
  }
  const auto j = nlohmann::json::parse(www->body(), nullptr, false);
  // An answer of another shape leaves the line away, never guessed at: a share that is not a
  // number (value() would throw it out of the frame), a place outside 1..total.
  const auto better = j.is_object() ? j.find("betterThan") : j.end();
  if (j.is_discarded() || !j.contains("rank") || !j.contains("total") || !j["rank"].is_number_integer() ||
      !j["total"].is_number_integer() || j["rank"].get<long long>() < 1 ||
      j["total"].get<long long>() < j["rank"].get<long long>() ||
      (better != j.end() && !better->is_number())) {
    youText->text.clear();
    co_return;
  }
  const double betterThan = better != j.end() ? better->get<double>() : 0.0;
  youText->text = youLine(j["rank"].get<long long>(), j["total"].get<long long>(), betterThan);
}

}  // namespace game
