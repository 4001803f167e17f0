/*
 * Settles wins, rewards and counts from plain arguments and keeps nothing between calls. A frame's
 * check enters at checkWin, which gives up on an earlier win, a mode without a winner or too short
 * a distance, and only then asks winReward for the amounts.
 */
#include "game/online/race_rules.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

namespace {

// Narrows only after the product was formed in 64 bits: 600000 players at 4000 coins make
// 2400000000, which becomes 2147483647 instead of wrapping.
int saturate(std::int64_t v) {
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  return static_cast<int>(v > hi ? hi : (v < lo ? lo : v));
}

}  // namespace

bool RaceRules::hasWinner(std::string_view gamemode) { return gamemode == RaceMode || gamemode == DailyRace; }

int RaceRules::shownDistance(float x) {
  // NaN must go first, since it fails both range tests below and would reach the cast, which is
  // undefined for it. For example, x = 1012.5 gives 202.5 and shows 202.
  const double d = std::trunc(raceDistance(x));
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

bool RaceRules::passedLength(float x, int raceEnd) {
  return raceEnd >= kMinRaceLength && raceDistance(x) > static_cast<double>(raceEnd);
}

std::optional<RaceRules::Reward> RaceRules::winReward(std::string_view gamemode, int playerNo, int raceEnd) {
  const std::int64_t p = playerNo;
  // `p` is 64-bit, so the whole product is too: 3 players over 400 give 2400 coins and 1200
  // experience.
  if (gamemode == RaceMode) return Reward{saturate(2 * p * raceEnd), saturate(p * raceEnd)};
  if (gamemode == DailyRace) return Reward{saturate(4000 * p), saturate(3200 * p)};
  return std::nullopt;
}

std::optional<RaceRules::Reward> RaceRules::checkWin(std::string_view gamemode, float x, int raceEnd,
                                                     bool someoneHasWon, int playerNo) {
  if (someoneHasWon || !hasWinner(gamemode) || !passedLength(x, raceEnd)) return std::nullopt;
  return winReward(gamemode, playerNo, raceEnd);
}

int RaceRules::shownPlayerCount(std::string_view gamemode, int playerNo) {
  // Before a count arrives a daily race would come to 0 - 1 = -1, hence the floor at 0.
  const int shown = gamemode == DailyRace ? playerNo - 1 : playerNo;
  return shown < 0 ? 0 : shown;
}

std::optional<float> RaceRules::countdownFor(std::string_view gamemode) {
  if (gamemode == RaceMode) return kRaceCountdown;
  if (gamemode == DailyRace) return kDailyRaceCountdown;
  return std::nullopt;
}

}  // namespace game
