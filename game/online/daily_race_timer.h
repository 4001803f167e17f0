#pragma once
#include <ctime>
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace game {

/// The lobby's clock of the next daily race: the race starts at 20:00 UTC every day, and the label
/// on this component's object (a UI text) shows that moment in the player's local time, computed
/// once when the component starts.
class DailyRaceTimer : public eng::Component {
 public:
  /// Hour of the day, UTC, at which the daily race host opens its room.
  static constexpr int kRaceHourUtc = 20;

  /// The current UTC time (seconds since the epoch); tests replace it.
  static inline std::function<std::time_t()> utcNow = [] { return std::time(nullptr); };
  /// The local time zone's offset from UTC at `utc`, in seconds east of Greenwich; tests replace it.
  static std::function<int(std::time_t utc)> zoneOffset;

  /// The offset taken when the component started, seconds east of UTC.
  int offsetSeconds = 0;

  /// Takes the zone's offset now, logs "MY OFFSET: " with it and writes the label.
  void start() override;

  /// "Next daily race\n" and 20:00 UTC in the zone `offsetSeconds` east of UTC, as "HH:MM" wrapped
  /// into one day.
  static std::string label(int offsetSeconds);
  /// The offset as hours:minutes:seconds, each two digits, a leading "-" west of UTC ("05:30:00",
  /// "-03:30:00").
  static std::string offsetText(int offsetSeconds);
  /// The system's offset of the local zone at `utc` (from the C library's local time).
  static int systemZoneOffset(std::time_t utc);
};

}  // namespace game
