#pragma once
#include <string>
#include <string_view>

namespace eng {
class Engine;
}

namespace game {

/// What this peer of a room sees, as one line of JSON for programs that watch a race from outside
/// (the multi-process tests, a bot's log): the clocks, the room, the course's background list, the
/// cloud, and each networked player as drawn here. Read-only: building it changes nothing.
///
/// Keys: "t" (real seconds since launch, the game's clock), "scale" (time scale), "inRoom",
/// "players" (networked player objects), "cloud" (the cloud or a spike holder exists),
/// "bchanges" / "bdigest" / "bindex" (background change list: its length, a digest of its
/// points in order, the changer's progress), "deaths" / "deathGain" / "deathXp" (runs ended and
/// the coins and experience they credited, counted since launch), "mode", "length" (race
/// length), "won" (a win was decided), "racers" (each networked player: "name", "own", whether
/// its "sprite" and its name "label" show here), "dead" (this peer's run has ended and not
/// restarted), "begun" (this peer's race began), "playerNo"
/// and "count" (the room's count and the waiting screen's text), "ranking" (the ranking's text),
/// "winTitle" / "winCoins" / "winXp" (the win panel's texts while shown, else null),
/// "wrongVersion" (the wrong-version panel's text while shown, else null), "hostLeft" (the
/// host-left panel shows).
struct RaceReport {
  /// Runs ended on this peer and what they credited (counted by the online autoplay).
  static inline int deaths = 0, deathGain = 0, deathXp = 0;

  /// The report of `e`'s loaded scene, without "t" (so two reports can be compared for change).
  static std::string state(eng::Engine& e);
  /// The same into `out` (replaced; a caller that keeps its strings reuses their room).
  static void stateInto(eng::Engine& e, std::string& out);
  /// `state` with "t" in front: {"t":12.34,...}.
  static std::string line(eng::Engine& e);
  /// The same line around a state already built (one build is a good share of a report's cost).
  static std::string line(const eng::Engine& e, std::string_view state);
  /// The same line appended to `out` (a logger that keeps its string and its prefix in it).
  static void lineInto(std::string& out, const eng::Engine& e, std::string_view state);
  /// Digest of the background change list (FNV-1a over the points' floats, in order).
  static std::string bchangeDigest();
};

}  // namespace game
