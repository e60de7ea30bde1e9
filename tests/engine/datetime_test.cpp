/*
 * Checks calendar arithmetic, span parts and the clock that supplies dates. The DateTime tests
 * work on fixed dates; the Clock test drives the shared clock by hand and resets it at both ends,
 * so no other test sees virtual time.
 */
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/datetime.h"

using engine::DateTime;
using engine::TimeSpan;

TEST(DateTime, CalendarRoundTripsAcrossLeapYears) {
  struct Case {
    int y, m, d;
    int dayOfYear;
    engine::DayOfWeek dow;
  };
  const Case cases[] = {
      {1, 1, 1, 1, engine::DayOfWeek::Monday},          {2024, 2, 29, 60, engine::DayOfWeek::Thursday},
      {2024, 12, 31, 366, engine::DayOfWeek::Tuesday},  {2025, 1, 1, 1, engine::DayOfWeek::Wednesday},
      {2026, 12, 26, 360, engine::DayOfWeek::Saturday},
  };
  for (const auto& c : cases) {
    DateTime t(c.y, c.m, c.d, 13, 45, 7, 250);
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.m);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.DayOfYear(), c.dayOfYear);
    EXPECT_EQ(t.GetDayOfWeek(), c.dow);
    EXPECT_EQ(t.ToString("yyyy-MM-dd HH:mm:ss.fff").substr(11), "13:45:07.250");
  }
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
}

TEST(DateTime, SpansTruncateLikeDotNet) {
  // The difference is 24 h 59 min 30 s, so the parts read 1, 0, 59 and 30.
  TimeSpan s = DateTime(2026, 1, 2, 1, 0, 0) - DateTime(2026, 1, 1, 0, 0, 30);
  EXPECT_EQ(s.Days(), 1);
  EXPECT_EQ(s.Hours(), 0);
  EXPECT_EQ(s.Minutes(), 59);
  EXPECT_EQ(s.Seconds(), 30);
  // 31 January plus a month is cut to the last day of February, the 29th in 2024.
  EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1).Day(), 29);
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
}

TEST(Clock, VirtualClockMovesDatesWithFrames) {
  auto& c = engine::Clock::Get();
  c.Reset();
  c.UseVirtual(DateTime(2026, 3, 1, 23, 59, 30, 0, engine::DateTimeKind::Utc), 60);
  EXPECT_EQ(c.Now().Hour(), 0);
  EXPECT_EQ(c.Now().Day(), 2);
  c.Advance(0.5);
  c.Advance(0.5);
  EXPECT_DOUBLE_EQ(c.Time(), 1.0);
  EXPECT_EQ(c.FrameCount(), 2);
  EXPECT_EQ(c.UtcNow().Second(), 31);
  c.SetTimeScale(2);
  // At scale 2 one second adds 2 to Time (1 + 2 = 3) but 1 to UnscaledTime.
  c.Advance(1);
  EXPECT_DOUBLE_EQ(c.Time(), 3.0);
  EXPECT_DOUBLE_EQ(c.UnscaledTime(), 2.0);
  c.Reset();
}
