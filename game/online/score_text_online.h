#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/online/racer_view.h"

namespace eng {
class RectTransform;
class UIText;
}  // namespace eng

namespace game {

/// The race screen's live ranking: up to eight racers by race distance, best first, as lines
/// "1. Ann : 202". The ranking is rebuilt every 0.1 s and the list of networked player objects
/// searched (tag "OnlinePlayer") every 5 s, both in real time, so it keeps refreshing while the
/// game is stopped after a win.
class ScoreTextOnline : public eng::Component {
 public:
  static constexpr float kScoresEvery = 0.1f;  ///< real seconds between rankings
  static constexpr float kPlayersEvery = 5;    ///< real seconds between searches for players
  static constexpr int kMaxLines = 8;

  /// The networked player objects found at the last search.
  std::vector<eng::ObjRef> players;
  /// The ranking of the last update: (distance, name), best first.
  std::vector<std::pair<int, std::string>> scores;
  /// The label written; the UI text on this object when not set.
  eng::CompRef<eng::UIText> myT;
  /// The dark plate behind the label, pivot at its top edge; may be unset. It is as tall as the
  /// ranking's lines (kLineHeight each, kPlatePad above and below) and hidden while there are none.
  eng::CompRef<eng::RectTransform> plate;
  static constexpr float kLineHeight = 31;  ///< reference units per ranking line
  static constexpr float kPlatePad = 10;    ///< reference units above and below the lines

  void start() override;

  /// players = every object tagged "OnlinePlayer".
  void UpdatePlayers();
  /// Rebuilds scores and the label from the players that still exist.
  void UpdateScores();

  /// Fills `out` with the ranking of `racers` (the daily race host left out), best first; equal
  /// distances keep the order given.
  static void rank(const std::vector<RacerView>& racers, std::vector<std::pair<int, std::string>>& out);
  /// The label of a ranking: one line per entry, rank from 1, at most eight lines.
  static std::string text(const std::vector<std::pair<int, std::string>>& ranking);
  /// The same into `out` (replaced).
  static void textInto(const std::vector<std::pair<int, std::string>>& ranking, std::string& out);

 private:
  eng::Routine scoresLoop();
  eng::Routine playersLoop();
  void fitPlate(int lines);
  std::vector<RacerView> views_;
  std::string text_;
  int plateLines_ = -1;
};

}  // namespace game
