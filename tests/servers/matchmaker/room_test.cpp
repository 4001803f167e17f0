/*
 * Runs a table of room names through roomNameProblem, which returns no value for a good name. A
 * good name has three lines: a title, a number and a mode.
 */
#include "servers/matchmaker/room.h"

#include <gtest/gtest.h>

namespace {

TEST(RoomName, OnlyThreeWellFormedLinesAreAccepted) {
  struct Case {
    std::string name;
    bool ok;
  };
  // Edges: a title of 48 characters passes and 49 fails; -1 passes as the number, -2 and 03 fail.
  const Case cases[] = {
      {"Fun Run\n3\nRaceMode", true},
      {"Daily Race\n-1\nDailyRace", true},
      {"Zen garden\n-1\nZenMode", true},
      {"Caf\xc3\xa9\n0\nOpenMode", true},
      {std::string(48, 'x') + "\n-1\nOpenMode", true},
      {std::string(49, 'x') + "\n-1\nOpenMode", false},
      {"Fun Run\n3", false},
      {"Fun Run", false},
      {"Fun\nRun\n3\nRaceMode", false},
      {"\n-1\nOpenMode", false},
      {"Fun Run\n-2\nRaceMode", false},
      {"Fun Run\n03\nRaceMode", false},
      {"Fun Run\nx\nRaceMode", false},
      {"Fun Run\n-1\nracemode", false},
      {"Fun\tRun\n-1\nOpenMode", false},
      {"Bad \xff\n-1\nOpenMode", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!matchmaker::roomNameProblem(c.name).has_value(), c.ok) << c.name;
}

}  // namespace
