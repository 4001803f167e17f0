// The rules every peer of an online race applies: who has won, what the winner earns, what the
// waiting screen counts.
#include "game/online/race_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace game {
namespace {

using Reward = RaceRules::Reward;

struct WinCase {
  std::string mode;
  int connections;
  int length;
  Reward reward;
};

// Connections count the host's own, also when the host is the unattended daily race host.
TEST(RaceRules, WinnerEarnsByModeConnectionsAndLength) {
  const WinCase cases[] = {
      {"RaceMode", 3, 400, {2400, 1200}},   {"RaceMode", 4, 400, {3200, 1600}},
      {"RaceMode", 3, 60, {360, 180}},      {"RaceMode", 4, 60, {480, 240}},
      {"DailyRace", 3, 800, {12000, 9600}}, {"DailyRace", 4, 800, {16000, 12800}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode + " with " + std::to_string(c.connections));
    EXPECT_EQ(RaceRules::winReward(c.mode, c.connections, c.length), c.reward);
    // Past the length this frame and nobody has won: the same reward.
    const float past = static_cast<float>(c.length) * 5 + 0.5f;
    EXPECT_EQ(RaceRules::checkWin(c.mode, past, c.length, false, c.connections), c.reward);
  }
}

TEST(RaceRules, ModesWithoutWinnerNeverWinOrPay) {
  for (const char* mode : {"OpenMode", "ZenMode", ""}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(RaceRules::hasWinner(mode));
    EXPECT_FALSE(RaceRules::winReward(mode, 4, 400));
    EXPECT_FALSE(RaceRules::checkWin(mode, 1e6f, 400, false, 4));
  }
}

struct CrossCase {
  float x;
  int length;
  bool won;
};

TEST(RaceRules, OnlyADistanceBeyondTheLengthWins) {
  const CrossCase cases[] = {
      {2000.0f, 400, false},  // distance equal to the length
      {1999.9f, 400, false},
      {2000.01f, 400, true},
      {2500.0f, 400, true},
      {4000.0f, 800, false},
      {4000.5f, 800, true},
      {50.1f, 10, true},
      {50.0f, 10, false},
      // A room whose length never arrived (-1) or one below the shortest length is never passed.
      {100.0f, -1, false},
      {100.0f, 0, false},
      {100.0f, 9, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " against " + std::to_string(c.length));
    EXPECT_EQ(RaceRules::passedLength(c.x, c.length), c.won);
    EXPECT_EQ(RaceRules::checkWin("RaceMode", c.x, c.length, false, 2).has_value(), c.won);
  }
}

TEST(RaceRules, ALaterCrossingOnAPeerThatSawAWinDoesNotCount) {
  EXPECT_FALSE(RaceRules::checkWin("RaceMode", 5000, 400, true, 3));
  EXPECT_FALSE(RaceRules::checkWin("DailyRace", 5000, 800, true, 3));
}

TEST(RaceRules, HugeRoomsAndLengthsPayTheMostAnIntHolds) {
  EXPECT_EQ(RaceRules::winReward("RaceMode", 15, INT_MAX), (Reward{INT_MAX, INT_MAX}));
  EXPECT_EQ(RaceRules::winReward("RaceMode", 15, 100'000'000), (Reward{INT_MAX, 1'500'000'000}));
  EXPECT_EQ(RaceRules::winReward("DailyRace", INT_MAX, 800), (Reward{INT_MAX, INT_MAX}));
}

struct CountCase {
  std::string mode;
  int connections;
  int shown;
};

TEST(RaceRules, WaitingScreenLeavesOutOnlyTheDailyRaceHost) {
  const CountCase cases[] = {
      {"DailyRace", 3, 2}, {"DailyRace", 4, 3}, {"DailyRace", 1, 0}, {"DailyRace", 0, 0},
      {"RaceMode", 3, 3},  {"RaceMode", 1, 1},  {"OpenMode", 4, 4},  {"ZenMode", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode + " with " + std::to_string(c.connections));
    EXPECT_EQ(RaceRules::shownPlayerCount(c.mode, c.connections), c.shown);
  }
}

TEST(RaceRules, RankingDistanceDropsTheFractionTowardZero) {
  const std::pair<float, int> cases[] = {
      {1012.5f, 202}, {640.0f, 128},      {-3.0f, 0},          {-7.0f, -1},
      {4.99f, 0},     {3.4e38f, INT_MAX}, {-3.4e38f, INT_MIN},
  };
  for (const auto& [x, d] : cases) EXPECT_EQ(RaceRules::shownDistance(x), d) << x;
}

}  // namespace
}  // namespace game
