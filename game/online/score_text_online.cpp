/*
 * Keeps the ranking label current through two endless routines. The slow one renews the list of
 * player objects; the fast one reads a view of each, ranks the views, writes the label and fits
 * the plate. An object may vanish between two searches, so UpdateScores tests each reference
 * before reading it. Views, ranking and text are members so that their memory serves the next
 * update.
 */
#include "game/online/score_text_online.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "game/online/race_rules.h"

namespace game {

void ScoreTextOnline::rank(const std::vector<RacerView>& racers,
                           std::vector<std::pair<int, std::string>>& out) {
  // Sorted as (distance, place in `racers`) pairs, then written once in their order: a stable sort
  // of the entries themselves moved every name about and took a buffer each time (a full room's
  // host ranks 15 racers ten times a second).
  thread_local std::vector<std::pair<int, std::size_t>> order;
  // The buffer outlives the call, so the last ranking's entries must go; its capacity stays.
  order.clear();
  // Either the flag or the reserved name leaves the host out. `i` counts in `racers`, skipped
  // entries included, so it can fetch the name later.
  for (std::size_t i = 0; i < racers.size(); ++i)
    if (!racers[i].isInvisibleHost && racers[i].name != RacerView::kHostName)
      order.emplace_back(RaceRules::shownDistance(racers[i].x), i);
  // std::sort is not stable, so the place breaks ties. Positions 1012, 1500 and 1013 show 202, 300
  // and 202, and rank as second, first, third: the fraction that puts 1013 ahead is already gone.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  out.resize(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    out[k].first = order[k].first;
    out[k].second = racers[order[k].second].name;  // keeps the entry's room
  }
}

void ScoreTextOnline::textInto(const std::vector<std::pair<int, std::string>>& ranking, std::string& t) {
  t.clear();
  const std::size_t n = std::min(ranking.size(), static_cast<std::size_t>(kMaxLines));
  for (std::size_t i = 0; i < n; ++i) {
    // format_int writes the digits into its own buffer, so no string is made for either number.
    const fmt::format_int place(i + 1), distance(ranking[i].first);
    t.append(place.data(), place.size());
    t += ". ";
    t += ranking[i].second;
    t += " : ";
    t.append(distance.data(), distance.size());
    t += '\n';
  }
}

std::string ScoreTextOnline::text(const std::vector<std::pair<int, std::string>>& ranking) {
  std::string t;
  textInto(ranking, t);
  return t;
}

void ScoreTextOnline::start() {
  if (!myT) myT = object().get<eng::UIText>();
  startRoutine(scoresLoop());
  startRoutine(playersLoop());
  // playersLoop waits before its first search, so without this call the ranking would stay empty
  // for the first 5 seconds.
  UpdatePlayers();
}

void ScoreTextOnline::UpdatePlayers() {
  players.clear();
  for (auto* o : engine().findAllWithTag("OnlinePlayer")) players.push_back(o->ref());
}

void ScoreTextOnline::UpdateScores() {
  views_.clear();
  for (const auto& p : players)
    if (auto* o = p.get()) views_.push_back(RacerView::read(*o));
  rank(views_, scores);
  // `scores` is up to date even when the label is gone.
  if (auto* t = myT.get()) {
    textInto(scores, text_);
    t->text.swap(text_);  // the old label's room is the next one's
  }
  fitPlate(static_cast<int>(std::min(scores.size(), static_cast<std::size_t>(kMaxLines))));
}

void ScoreTextOnline::fitPlate(int lines) {
  auto* rt = plate.get();
  // plateLines_ starts at -1, so the first fit goes through even for 0 lines and hides the plate.
  // While no plate is set the count is not recorded, so one set later still gets its size.
  if (!rt || lines == plateLines_) return;
  plateLines_ = lines;
  // Three lines give 3 x 31 + 2 x 10 = 113 units.
  rt->sizeDelta.y = static_cast<float>(lines) * kLineHeight + 2 * kPlatePad;
  rt->object().setActive(lines > 0);
}

eng::Routine ScoreTextOnline::scoresLoop() {
  for (;;) {
    co_await eng::waitRealtime(kScoresEvery);
    UpdateScores();
  }
}

eng::Routine ScoreTextOnline::playersLoop() {
  for (;;) {
    co_await eng::waitRealtime(kPlayersEvery);
    UpdatePlayers();
  }
}

}  // namespace game
