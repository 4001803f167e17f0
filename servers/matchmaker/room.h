#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace matchmaker {

/// One room as the service keeps it. `token` is the host's secret for heartbeats and removal; it is
/// never part of a listing.
struct Room {
  std::uint64_t id = 0;
  std::string name;  ///< three lines: title, egg rule, game mode
  int players = 0;
  int capacity = 0;
  bool isPublic = true;
  std::string address;  ///< the host's address, as the service saw the create request come from
  int port = 0;         ///< the host's game port (UDP)
  std::string token;
  bool reachable = false;
  std::int64_t createdMs = 0;
  std::int64_t lastBeatMs = 0;
};

/// Largest room a host may open.
inline constexpr int kMaxCapacity = 15;
/// Longest room title in code points.
inline constexpr std::size_t kMaxTitleChars = 48;
/// Largest page a listing returns.
inline constexpr int kMaxPageSize = 20;

/// Why a room name is refused, or nullopt when it is well-formed: exactly three lines (title of 1 to
/// 48 characters of valid UTF-8 without control characters; egg rule "-1" or an egg index 0-999; a
/// game mode id).
std::optional<std::string> roomNameProblem(std::string_view name);

/// The title line of a well-formed room name.
std::string_view roomTitle(std::string_view name);

}  // namespace matchmaker
