#pragma once
// A room's name as the matchmaking service stores it: the one string through which a host tells the
// players who list its room its title, its egg rule and its game mode, as three lines:
//
//   <title>\n<egg rule>\n<mode>     e.g. "Fun Run\n3\nRaceMode", "Daily Race\n-1\nDailyRace"
//
// The egg rule is the index of the egg every player must race with, or -1 for any egg.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The daily race's room, opened by the unattended daily race host.
inline constexpr std::string_view kDailyRaceRoomName{"Daily Race\n-1\nDailyRace"};

/// The four game mode ids a room may carry.
bool isGameModeId(std::string_view mode);

/// Joins the three lines.
std::string makeRoomName(std::string_view title, int eggRule, std::string_view mode);

/// A room name taken apart.
struct RoomNameParts {
  std::string title;
  int eggRule = -1;  ///< -1: any egg
  std::string mode;
};

/// Takes a listed room's name apart. Nothing when it is not three lines, the egg rule is not -1 or
/// an index below `eggCount`, or the mode is not a game mode id: such a room cannot be shown.
std::optional<RoomNameParts> parseRoomName(std::string_view name, int eggCount);

/// What a room's button shows: its title, its occupancy ("2 / 8") and its egg rule and mode
/// ("Any egg, OpenMode", "Gold only, RaceMode"; the daily race shows its egg rule alone).
struct RoomButtonTexts {
  std::string title, occupancy, rule;
};
RoomButtonTexts roomButtonTexts(const RoomNameParts& room, int players, int capacity,
                                const std::vector<std::string>& eggNames);

}  // namespace game
