// Which listed room a bot joins: by name (or title), by network id, or by index; never a full one.
#include "game/online/online_autoplay.h"

#include <gtest/gtest.h>

namespace {

using game::OnlineAutoplay;

// A room's name has the title on its first line, so a plan may give the whole name or just the
// title.
TEST(OnlineAutoplay, JoinsTheRoomItWasToldOfAndNeverAFullOne) {
  const std::vector<eng::MatchInfo> rooms = {
      {11, "Meadow Cup\n-1\nRaceMode", 8, 8},  // full
      {12, "Meadow Cup\n-1\nOpenMode", 2, 8},
      {13, "Daily Race\n-1\nDailyRace", 3, 15},
  };
  // The expected value is an index into the list, or -1 for no room. A name outranks an id, and an
  // id outranks an index; one that matches nothing does not fall back to the next.
  struct Case {
    const char* what;
    std::string name;
    std::uint64_t id;
    int index;
    int expected;
  } cases[] = {
      {"index", "", 0, 2, 2},
      {"index of a full room", "", 0, 0, -1},
      {"index past the list", "", 0, 3, -1},
      {"full name", "Daily Race\n-1\nDailyRace", 0, 0, 2},
      {"title: the first open room of that title", "Meadow Cup", 0, 0, 1},
      {"full name of the full room", "Meadow Cup\n-1\nRaceMode", 0, 2, -1},
      {"name not listed: not the index instead", "Other", 0, 2, -1},
      {"network id", "", 13, 0, 2},
      {"network id not listed", "", 99, 0, -1},
      {"name before id", "Meadow Cup", 13, 0, 1},
  };
  // The plan is static, so it is restored for whatever runs after this in the same process.
  const auto saved = OnlineAutoplay::plan;
  for (const auto& c : cases) {
    OnlineAutoplay::plan.roomName = c.name;
    OnlineAutoplay::plan.roomId = c.id;
    OnlineAutoplay::plan.room = c.index;
    EXPECT_EQ(OnlineAutoplay::wantedRoom(rooms), c.expected) << c.what;
  }
  OnlineAutoplay::plan = saved;
}

}  // namespace
