/*
 * Pins the texts StringHelper makes from time spans, second counts, integer lists and small
 * numbers, and the lists it reads back from text. The countdown overloads that take a
 * SecondTracker also write the seconds left and a change flag through their arguments, so those
 * tests keep one tracker across several calls. The parsing test collects error lines through the
 * shared log sink, which it has to give back before it returns.
 */
#include "framework/string_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"

using engine::TimeSpan;
using lk::StringHelper;

namespace {

// One span with both renderings: full keeps the seconds, hideSeconds drops them once there is a
// whole hour to show.
struct SpanCase {
  TimeSpan span;
  const char* full;
  const char* hideSeconds;
};

TEST(StringHelper, CountdownTextsFromSpans) {
  // From one day up, minutes are dropped and a zero hour part disappears: 3 days 0 h 5 min gives
  // "3 day", 1 day 5 h gives "1d 5h". Below an hour both forms keep the seconds, 7 min 5 s giving
  // "00:07:05" and "07:05".
  const SpanCase cases[] = {
      {TimeSpan(3, 0, 5, 0), "3 day", "3 day"}, {TimeSpan(1, 5, 0, 0), "1d 5h", "1d 5h"},
      {TimeSpan(1, 0, 0, 0), "1 day", "1 day"}, {TimeSpan(1, 23, 0, 0), "1d 23h", "1d 23h"},
      {TimeSpan(5, 3, 9), "05:03:09", "5h 3m"}, {TimeSpan(23, 59, 59), "23:59:59", "23h 59m"},
      {TimeSpan(0, 7, 5), "00:07:05", "07:05"}, {TimeSpan(0, 59, 59), "00:59:59", "59:59"},
      {TimeSpan(1, 0, 0), "01:00:00", "1h 0m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringHelper::GetTimeCountDownString(c.span), c.full) << c.full;
    EXPECT_EQ(StringHelper::GetTimeCountDownHideSescondString(c.span), c.hideSeconds) << c.hideSeconds;
  }
}

TEST(StringHelper, SecondCountTexts) {
  struct Case {
    int32_t seconds;
    bool showHour;
    const char* text;
  };
  // 3700 s is 1 h 1 min 40 s; without the hour it reads "01:40", the hour being cut and not folded
  // into the minutes. Negative counts read as zero, and 180000 s stays 50 hours without turning
  // into days.
  const Case cases[] = {
      {3700, false, "01:40"}, {3700, true, "01:01:40"}, {-5, true, "00:00:00"},
      {-60, false, "00:00"},  {0, true, "00:00:00"},    {180000, true, "50:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringHelper::GetTimeCountDownString(c.seconds, c.showHour), c.text);

  StringHelper::SecondTracker tracker;
  // Both start at values the calls must overwrite.
  int64_t left = -1;
  bool changed = true;
  EXPECT_EQ(StringHelper::GetTimeCountDownString(left, changed, TimeSpan::FromHours(50), tracker), "50:00:00");
  EXPECT_EQ(left, 180000);
  // The tracker last saw 180000, yet running out is not reported as a change; the negative span
  // counts as 0 seconds left.
  EXPECT_EQ(StringHelper::GetTimeCountDownString(left, changed, TimeSpan::FromSeconds(-3.5), tracker), "00:00:00");
  EXPECT_EQ(left, 0);
  EXPECT_FALSE(changed);

  engine::DateTime start(2026, 3, 1, 10, 0, 0);
  // Fractions of a second are dropped, not rounded: 65.9 s leaves 65.
  EXPECT_EQ(StringHelper::GetTimeCountDownString(start, start.AddSeconds(65.9), left, changed, tracker), "00:01:05");
  EXPECT_EQ(left, 65);
}

// Each caller's tracker decides its own secondChange; another countdown in between has no say.
TEST(StringHelper, SecondChangePerCaller) {
  StringHelper::SecondTracker mine, other;
  int64_t left = 0;
  bool changed = false;
  std::vector<bool> seen;
  // The first 10 on a fresh tracker is no change, the second repeats it, and 9 differs from 10, so
  // just the last one reports true.
  for (int s : {10, 10, 9}) {
    StringHelper::GetTimeCountDownString(left, changed, TimeSpan(0, 0, s), mine);
    seen.push_back(changed);
    bool otherChanged = false;
    // With one shared memory the second 10 would be compared with this 3 and count as a change.
    // The call also overwrites left.
    StringHelper::GetTimeCountDownString(left, otherChanged, TimeSpan(0, 0, 3), other);  // formatted between
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));

  // A new, longer countdown reports a change at once.
  StringHelper::GetTimeCountDownString(left, changed, TimeSpan(0, 5, 0), mine);
  EXPECT_TRUE(changed);
  EXPECT_EQ(left, 300);
}

TEST(StringHelper, ArraysToText) {
  const std::vector<int32_t> values{3, -1, 0};
  EXPECT_EQ(StringHelper::TransArrayIntToString(values), "3,-1,0");
  // An empty list becomes "0", not an empty text.
  EXPECT_EQ(StringHelper::TransArrayIntToString({}), "0");
}

TEST(StringHelper, TextToArrays) {
  std::vector<std::string> errors;
  engine::Log::SetSink([&](engine::LogLevel l, std::string_view t) {
    if (l == engine::LogLevel::Error) errors.emplace_back(t);
  });
  // Comma and bar both separate, empty pieces are skipped, and missing places are filled with 0.
  EXPECT_EQ(StringHelper::TransStringToIntArray("1,,2|3", 4), (std::vector<int32_t>{1, 2, 3, 0}));
  EXPECT_EQ(StringHelper::TransStringToIntArray(" -4 ,+5", 2), (std::vector<int32_t>{-4, 5}));
  EXPECT_EQ(StringHelper::TransStringToIntArray("", 2), (std::vector<int32_t>{0, 0}));
  EXPECT_TRUE(errors.empty());

  // Surplus pieces: the first values are kept, and the surplus is logged.
  EXPECT_EQ(StringHelper::TransStringToIntArray("1,2,3", 2), (std::vector<int32_t>{1, 2}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("1,2,3"), std::string::npos);

  // A piece that does not read: logged with the text, failure reported, the caller's data kept.
  for (const char* bad : {"1,x", "1,2147483648", "1,2.5", "1,+-2"}) {
    errors.clear();
    std::vector<int32_t> data{7, 8};
    EXPECT_FALSE(StringHelper::TryTransStringToIntArray(bad, 2, data)) << bad;
    EXPECT_EQ(data, (std::vector<int32_t>{7, 8}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(bad), std::string::npos);
  }
  // The variant without a result flag answers all zeros, dropping even the 1 that did read.
  EXPECT_EQ(StringHelper::TransStringToIntArray("1,x", 2), (std::vector<int32_t>{0, 0}));
  // The sink refers to the local errors, so it must go before the test returns.
  engine::Log::SetSink({});
}

TEST(StringHelper, ChineseNumerals) {
  // 10 to 19 have no leading 一, but after a hundred the ten keeps it: 15 is 十五, 110 is 一百一十. A
  // zero in the tens before a unit is spoken, so 105 has 零. Outside 1 to 999 the text is empty.
  const std::pair<int, const char*> cases[] = {
      {1, "一"},           {9, "九"},     {10, "十"},        {15, "十五"},      {20, "二十"},      {47, "四十七"},
      {100, "一百"},       {200, "二百"}, {101, "一百零一"}, {105, "一百零五"}, {110, "一百一十"}, {345, "三百四十五"},
      {999, "九百九十九"}, {0, ""},       {1000, ""},        {-3, ""},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(StringHelper::GetChineseNumber(n), text) << n;
  EXPECT_EQ(StringHelper::GetChineseSingleNumber(0), "");
  EXPECT_EQ(StringHelper::GetChineseSingleNumber(10), "");
}

}  // namespace
