#include "game/online/score_text_online.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "game/online/race_rules.h"

namespace game {

void ScoreTextOnline::rank(const std::vector<RacerView>& racers,
                           std::vector<std::pair<int, std::string>>& out) {
  out.clear();
  for (const auto& r : racers)
    if (!r.isInvisibleHost && r.name != RacerView::kHostName)
      out.emplace_back(RaceRules::shownDistance(r.x), r.name);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
}

std::string ScoreTextOnline::text(const std::vector<std::pair<int, std::string>>& ranking) {
  std::string t;
  const std::size_t n = std::min(ranking.size(), static_cast<std::size_t>(kMaxLines));
  for (std::size_t i = 0; i < n; ++i) {
    t += std::to_string(i + 1);
    t += ". ";
    t += ranking[i].second;
    t += " : ";
    t += std::to_string(ranking[i].first);
    t += '\n';
  }
  return t;
}

void ScoreTextOnline::start() {
  if (!myT) myT = object().get<eng::UIText>();
  startRoutine(scoresLoop());
  startRoutine(playersLoop());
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
  if (auto* t = myT.get()) t->text = text(scores);
  fitPlate(static_cast<int>(std::min(scores.size(), static_cast<std::size_t>(kMaxLines))));
}

void ScoreTextOnline::fitPlate(int lines) {
  auto* rt = plate.get();
  if (!rt || lines == plateLines_) return;
  plateLines_ = lines;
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
