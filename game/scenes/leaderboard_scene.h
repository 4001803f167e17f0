#pragma once
#include "engine/core/engine.h"

namespace game {

/// Name of the leaderboard's row template.
inline constexpr const char* kLeaderboardRowTemplate = "LeaderboardRow";

/// Registers the leaderboard's row template (at start-up, with the other templates).
void registerLeaderboardTemplates();

/// Scene "Leaderboard": the score list with this device's rows highlighted, its place above the
/// list, a loading text while the list is fetched, and the way back to the statistics screen.
void buildLeaderboardScene(eng::Engine& e);

/// The score server client's object; every scene that may end a run or open the leaderboard
/// carries one (only the first created survives).
void addScoreClient(eng::Engine& e);

}  // namespace game
