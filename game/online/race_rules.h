#pragma once
#include <optional>
#include <string_view>

namespace game {

/// The rules of the online game modes that every peer applies the same way: which modes have a
/// winner, when a racer has won, what the winner earns and how many players the waiting screen
/// counts. Pure functions of their arguments, so the networked player and the race screen share
/// them and tests can table them.
class RaceRules {
 public:
  static constexpr std::string_view OpenMode = "OpenMode";
  static constexpr std::string_view RaceMode = "RaceMode";
  static constexpr std::string_view ZenMode = "ZenMode";
  static constexpr std::string_view DailyRace = "DailyRace";

  /// The daily race's fixed length, in race distance.
  static constexpr int kDailyRaceLength = 800;
  /// The shortest race length a host can set; a length below it was never set.
  static constexpr int kMinRaceLength = 10;
  /// The length of a race room whose host never chose one.
  static constexpr int kDefaultRaceLength = 400;
  /// Seconds before Begin is allowed, from the host gaining authority over its player object.
  static constexpr float kRaceCountdown = 25;
  static constexpr float kDailyRaceCountdown = 60;

  /// What the winner of a race earns.
  struct Reward {
    int coins = 0;
    int xp = 0;
    bool operator==(const Reward&) const = default;
  };

  /// Modes with a winner ("RaceMode", "DailyRace").
  static bool hasWinner(std::string_view gamemode);

  /// Race distance of a horizontal world position (x / 5), as the win test compares it.
  static double raceDistance(float x) { return static_cast<double>(x) / 5.0; }
  /// The race distance shown in the ranking: x / 5 with the fraction dropped toward zero, kept
  /// inside int for positions no course reaches.
  static int shownDistance(float x);

  /// Whether a racer at horizontal position `x` has passed the race length `raceEnd`: its distance
  /// must be strictly greater (a distance equal to the length is not a win). A length below
  /// kMinRaceLength (the -1 of a room whose length never arrived) is never passed.
  static bool passedLength(float x, int raceEnd);

  /// The reward for winning a room of `gamemode` with `playerNo` connections (the host's own
  /// included, also when it is the unattended daily race host) and race length `raceEnd`:
  /// "RaceMode": 2 x players x length coins and players x length experience; "DailyRace": 4000 x
  /// players coins and 3200 x players experience. Nothing for the modes without a winner. Amounts
  /// stop at the top of int.
  static std::optional<Reward> winReward(std::string_view gamemode, int playerNo, int raceEnd);

  /// The owner's race check of one frame: the reward when a racer at `x` wins this frame (a mode
  /// with a winner, nobody has won yet on this peer, past the length), otherwise nothing.
  static std::optional<Reward> checkWin(std::string_view gamemode, float x, int raceEnd, bool someoneHasWon,
                                        int playerNo);

  /// The player count the waiting screen shows: every connection, but in "DailyRace" the
  /// unattended host is left out. Never below 0 (before the first count arrives).
  static int shownPlayerCount(std::string_view gamemode, int playerNo);

  /// The countdown the host starts for a mode when it gains authority over its player object, or
  /// nothing for modes without one.
  static std::optional<float> countdownFor(std::string_view gamemode);
};

}  // namespace game
