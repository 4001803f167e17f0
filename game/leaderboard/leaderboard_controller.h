#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"

namespace eng {
class UIText;
}

namespace game {

/// The leaderboard view: a loading text while a fetch is open, then one row per entry of
/// HSController::onlineHighscore, this device's rows highlighted. Above the list, when this device
/// has an entry with the current egg: "You: #57 of 1,204 — better than 95 %".
class LeaderboardController : public eng::Component {
 public:
  /// The live view, or nullptr.
  static LeaderboardController* Instance();

  eng::ObjRef LoadingText;                     ///< shown exactly while `loading`
  bool loading = true;                         ///< a fetch is under way (set and cleared by HSController)
  eng::ObjRef content;                         ///< the scrolling list's content; the rows are its children
  const eng::Template* rowTemplate = nullptr;  ///< a row, carrying a ScoreEntryScript
  eng::UIText* youText = nullptr;              ///< the line with this device's place (optional)
  /// Over an empty list once the fetch is over: why there are no rows (optional).
  eng::UIText* emptyText = nullptr;
  bool fetchFailed = false;  ///< the last fetch got no list (set by HSController)

  static constexpr const char* kNoServer = "The score board could not be reached. Try again later.";
  static constexpr const char* kNoScores = "No scores yet. Finish a run to post the first one.";
  /// The most rows shown. The score board serves its top 100 (at most 10,000); each row holds its
  /// own textures, and a broken or hostile server's megabyte of short entries made 130,000 rows and
  /// several gigabytes. The entries after these are left out, with one log line.
  static constexpr int kMaxRows = 1000;

  void created() override;
  void start() override;
  void update() override;
  void destroyed() override;

  /// Rebuilds the rows from HSController::onlineHighscore.
  void getScrollEntrys();

  /// Asks the server where this device stands with the current egg and fills youText.
  eng::Routine GetRank();
  /// "You: #57 of 1,204 — better than 95 %" (the share of entries ranked below, rounded down).
  static std::string youLine(long long rank, long long total, double betterThan);

 private:
  static inline LeaderboardController* instance5 = nullptr;
  static inline eng::ObjRef instanceObject;
};

}  // namespace game
