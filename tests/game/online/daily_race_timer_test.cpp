// The lobby's clock shows the 20:00 UTC daily race in local time.
#include "game/online/daily_race_timer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_text.h"

namespace game {
namespace {

// One zone: its offset in seconds east of UTC, the clock time the label must show there, and the
// offset as signed text.
struct ZoneCase {
  int offsetSeconds;
  const char* clock;
  const char* offsetLog;
};

constexpr int h = 3600, m = 60;

// 20:00 plus the offset must wrap at midnight: 5 h 30 east gives 25:30, shown as 01:30, and 4 h
// east lands exactly on midnight, which reads 00:00 and not 24:00. The negative half-hour row
// checks that one sign covers the whole text: -12600 s is "-03:30:00".
const ZoneCase kZones[] = {
    {0, "20:00", "00:00:00"},
    {2 * h, "22:00", "02:00:00"},
    {5 * h + 30 * m, "01:30", "05:30:00"},
    {-(3 * h + 30 * m), "16:30", "-03:30:00"},
    {-12 * h, "08:00", "-12:00:00"},
    {14 * h, "10:00", "14:00:00"},
    {4 * h, "00:00", "04:00:00"},
};

TEST(DailyRaceTimer, ShowsTwentyHundredUtcInTheLocalZone) {
  for (const auto& z : kZones) {
    SCOPED_TRACE(z.offsetLog);
    EXPECT_EQ(DailyRaceTimer::label(z.offsetSeconds), std::string("Next daily race\n") + z.clock);
    EXPECT_EQ(DailyRaceTimer::offsetText(z.offsetSeconds), z.offsetLog);
  }
}

TEST(DailyRaceTimer, TakesTheOffsetAtStartAndWritesItsLabelOnce) {
  // Both hooks are static and so shared by the whole process. They are put back at the end,
  // because the zone hook set below refers to locals of this test.
  const auto savedNow = DailyRaceTimer::utcNow;
  const auto savedZone = DailyRaceTimer::zoneOffset;
  std::time_t askedAt = 0;
  int calls = 0;
  DailyRaceTimer::utcNow = [] { return std::time_t{1'800'000'000}; };
  DailyRaceTimer::zoneOffset = [&](std::time_t t) {
    askedAt = t;
    ++calls;
    return 5 * h + 30 * m;
  };
  {
    eng::LogCapture log;
    eng::Engine e;
    auto& o = e.create("DailyClock");
    auto& text = o.add<eng::UIText>();
    auto& timer = o.add<DailyRaceTimer>();
    e.activate(o);
    e.step(1.0f / 60);
    EXPECT_EQ(text.text, "Next daily race\n01:30");
    EXPECT_EQ(timer.offsetSeconds, 5 * h + 30 * m);
    EXPECT_EQ(askedAt, 1'800'000'000);
    EXPECT_TRUE(log.has("MY OFFSET: 05:30:00"));
    // A marker: if the timer wrote its label again in a later frame, the marker would be lost.
    text.text = "edited";
    for (int i = 0; i < 3; ++i) e.step(1.0f / 60);
    EXPECT_EQ(text.text, "edited");
    EXPECT_EQ(calls, 1);
  }
  DailyRaceTimer::utcNow = savedNow;
  DailyRaceTimer::zoneOffset = savedZone;
}

TEST(DailyRaceTimer, SystemOffsetFollowsTheProcessZone) {
  // POSIX zone strings need no zone database: "XXX-5:30" is 5 h 30 east of UTC.
  const char* old = std::getenv("TZ");
  // Copied before the first setenv, which may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  const std::pair<const char*, int> zones[] = {
      {"UTC0", 0}, {"XXX-5:30", 5 * h + 30 * m}, {"YYY3:30", -(3 * h + 30 * m)}};
  for (const auto& [tz, offset] : zones) {
    setenv("TZ", tz, 1);
    tzset();
    EXPECT_EQ(DailyRaceTimer::systemZoneOffset(1'800'000'000), offset) << tz;
  }
  // An unset TZ is not the same as an empty one, so the variable is removed again if it was absent
  // before.
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace game
