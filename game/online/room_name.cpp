/*
 * Packs a room's title, egg rule and mode into one string, takes it apart again and words the
 * parts for a button. makeRoomName joins without checking, so the title must hold no line break:
 * parseRoomName wants exactly two in the whole name and refuses it otherwise.
 */
#include "game/online/room_name.h"

#include <charconv>

namespace game {

bool isGameModeId(std::string_view mode) {
  return mode == "OpenMode" || mode == "RaceMode" || mode == "ZenMode" || mode == "DailyRace";
}

std::string makeRoomName(std::string_view title, int eggRule, std::string_view mode) {
  std::string s(title);
  s += '\n';
  s += std::to_string(eggRule);
  s += '\n';
  s += mode;
  return s;
}

std::optional<RoomNameParts> parseRoomName(std::string_view name, int eggCount) {
  const auto first = name.find('\n');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = name.find('\n', first + 1);
  if (second == std::string_view::npos || name.find('\n', second + 1) != std::string_view::npos)
    return std::nullopt;
  const std::string_view rule = name.substr(first + 1, second - first - 1);
  RoomNameParts p;
  // The whole line must be the number: "3x" or " 3" is not an egg.
  const auto [end, ec] = std::from_chars(rule.data(), rule.data() + rule.size(), p.eggRule);
  // An egg rule too large for int is refused through `ec`, and "+3" as well, because from_chars
  // takes a minus sign but no plus.
  if (rule.empty() || ec != std::errc() || end != rule.data() + rule.size()) return std::nullopt;
  // With 4 eggs the rules -1 to 3 pass.
  if (p.eggRule < -1 || p.eggRule >= eggCount) return std::nullopt;
  p.title = std::string(name.substr(0, first));
  p.mode = std::string(name.substr(second + 1));
  if (!isGameModeId(p.mode)) return std::nullopt;
  return p;
}

RoomButtonTexts roomButtonTexts(const RoomNameParts& room, int players, int capacity,
                                const std::vector<std::string>& eggNames) {
  RoomButtonTexts t;
  t.title = room.title;
  t.occupancy = std::to_string(players) + " / " + std::to_string(capacity);
  // A rule of -1 wraps to a huge index here, so the next line tests the sign on the int. An index
  // past the names reads "Any egg" rather than running off the list.
  const auto egg = static_cast<std::size_t>(room.eggRule);
  t.rule = room.eggRule < 0 || egg >= eggNames.size() ? "Any egg" : eggNames[egg] + " only";
  if (room.mode != "DailyRace") t.rule += ", " + room.mode;
  return t;
}

}  // namespace game
