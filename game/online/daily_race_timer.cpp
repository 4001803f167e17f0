/*
 * Turns the local zone's UTC offset into the wall-clock time of the race. start() asks the
 * replaceable zoneOffset once, then formats both the log line and the label from that one value,
 * so a later clock change is not picked up.
 */
#include "game/online/daily_race_timer.h"

#include <fmt/format.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_text.h"

namespace game {

std::function<int(std::time_t)> DailyRaceTimer::zoneOffset = &DailyRaceTimer::systemZoneOffset;

int DailyRaceTimer::systemZoneOffset(std::time_t utc) {
  std::tm local{};
  if (!localtime_r(&utc, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

std::string DailyRaceTimer::label(int offsetSeconds) {
  constexpr int day = 24 * 60;
  // Zone offsets are whole minutes; a stray second count is dropped rather than rounded up.
  int minutes = (kRaceHourUtc * 60 + offsetSeconds / 60) % day;
  // The remainder keeps its sign: an offset of -75600 s gives 1200 - 1260 = -60, which becomes
  // 1380 and shows as 23:00.
  if (minutes < 0) minutes += day;
  return fmt::format("Next daily race\n{:02}:{:02}", minutes / 60, minutes % 60);
}

std::string DailyRaceTimer::offsetText(int offsetSeconds) {
  const int a = std::abs(offsetSeconds);
  return fmt::format("{}{:02}:{:02}:{:02}", offsetSeconds < 0 ? "-" : "", a / 3600, a / 60 % 60, a % 60);
}

void DailyRaceTimer::start() {
  offsetSeconds = zoneOffset ? zoneOffset(utcNow ? utcNow() : std::time(nullptr)) : 0;
  eng::logLine("MY OFFSET: " + offsetText(offsetSeconds));
  if (auto* t = object().get<eng::UIText>()) t->text = label(offsetSeconds);
}

}  // namespace game
