/*
 * Validates a three-line room name, returning the message of the first check that fails, and cuts
 * out the title line that listings search.
 */
#include "servers/matchmaker/room.h"

#include <array>

#include "servers/common/validation.h"

namespace matchmaker {

namespace {
constexpr std::array<std::string_view, 4> kModes = {"OpenMode", "RaceMode", "ZenMode", "DailyRace"};
}

std::optional<std::string> roomNameProblem(std::string_view name) {
  if (!servers::isValidUtf8(name)) return "room name is not valid UTF-8";
  const auto first = name.find('\n');
  if (first == std::string_view::npos) return "room name needs three lines";
  const auto second = name.find('\n', first + 1);
  if (second == std::string_view::npos) return "room name needs three lines";
  if (name.find('\n', second + 1) != std::string_view::npos) return "room name has more than three lines";
  const std::string_view title = name.substr(0, first);
  // With the title Fun and egg rule -1, the breaks are at 3 and 6, so the rule is the two
  // characters from 4 and the mode starts at 7.
  const std::string_view egg = name.substr(first + 1, second - first - 1);
  const std::string_view mode = name.substr(second + 1);
  if (title.empty()) return "room title is empty";
  if (servers::utf8Length(title) > kMaxTitleChars) return "room title is longer than 48 characters";
  if (servers::hasControlChars(title)) return "room title has control characters";
  // The value -1 passes by itself. Leading zeros are refused, so 0 and 7 pass but 007 does not.
  if (egg != "-1" &&
      (!servers::parseDecimal(egg, 0, 999) || egg[0] == '-' || (egg.size() > 1 && egg[0] == '0')))
    return "egg rule must be -1 or an egg index";
  for (auto m : kModes)
    if (mode == m) return std::nullopt;
  return "unknown game mode";
}

// Without a line break, find gives npos and the whole name comes back. The view points into the
// caller's text and must not outlive it.
std::string_view roomTitle(std::string_view name) { return name.substr(0, name.find('\n')); }

}  // namespace matchmaker
