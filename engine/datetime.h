// Calendar time with .NET semantics: 100 ns ticks since 0001-01-01 00:00, a kind (local or UTC),
// and spans. Saved values and day arithmetic in the game are written against these rules.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct TimeSpan {
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 600'000'000;
  static constexpr int64_t kTicksPerHour = 36'000'000'000;
  static constexpr int64_t kTicksPerDay = 864'000'000'000;

  int64_t ticks = 0;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t t) : ticks(t) {}
  constexpr TimeSpan(int hours, int minutes, int seconds)
      : ticks(hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond) {}
  constexpr TimeSpan(int days, int hours, int minutes, int seconds)
      : ticks(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond) {}

  static TimeSpan FromSeconds(double s);
  static TimeSpan FromMilliseconds(double ms);
  static TimeSpan FromMinutes(double m);
  static TimeSpan FromHours(double h);
  static TimeSpan FromDays(double d);
  static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
  static constexpr TimeSpan Zero() { return TimeSpan(0); }

  // Whole components truncate towards zero, as in .NET.
  constexpr int Days() const { return static_cast<int>(ticks / kTicksPerDay); }
  constexpr int Hours() const { return static_cast<int>((ticks / kTicksPerHour) % 24); }
  constexpr int Minutes() const { return static_cast<int>((ticks / kTicksPerMinute) % 60); }
  constexpr int Seconds() const { return static_cast<int>((ticks / kTicksPerSecond) % 60); }
  constexpr int Milliseconds() const { return static_cast<int>((ticks / kTicksPerMillisecond) % 1000); }
  constexpr double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  constexpr double TotalMilliseconds() const { return static_cast<double>(ticks) / kTicksPerMillisecond; }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks + o.ticks); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks - o.ticks); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks); }
  constexpr auto operator<=>(const TimeSpan&) const = default;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  // 1970-01-01 in ticks.
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : ticks_(ticks), kind_(kind) {}
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(0); }
  static constexpr DateTime MaxValue() { return DateTime(kMaxTicks); }
  // Now from the process clock (see clock.h), so tests on a virtual clock see virtual dates.
  static DateTime Now();
  static DateTime UtcNow();
  static DateTime Today();
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);
  // Parses "yyyy-MM-dd HH:mm:ss" (optionally ".fff", or 'T' as separator); false when malformed.
  static bool TryParse(std::string_view text, DateTime& out, DateTimeKind kind = DateTimeKind::Local);

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int DayOfYear() const;
  DayOfWeek GetDayOfWeek() const;
  constexpr int Hour() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerHour) % 24); }
  constexpr int Minute() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerMinute) % 60); }
  constexpr int Second() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerSecond) % 60); }
  constexpr int Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerMillisecond) % 1000); }
  constexpr DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay, kind_); }
  constexpr TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }

  // Out-of-range results clamp to MinValue/MaxValue instead of throwing.
  DateTime AddTicks(int64_t t) const;
  DateTime Add(TimeSpan s) const { return AddTicks(s.ticks); }
  DateTime AddMilliseconds(double v) const;
  DateTime AddSeconds(double v) const;
  DateTime AddMinutes(double v) const;
  DateTime AddHours(double v) const;
  DateTime AddDays(double v) const;
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const { return AddMonths(years * 12); }

  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;
  // Seconds since 1970-01-01 UTC of this instant.
  int64_t ToUnixSeconds() const;
  static DateTime FromUnixSeconds(int64_t seconds, DateTimeKind kind = DateTimeKind::Utc);

  // Custom .NET-style format: yyyy yy MM M dd d HH H hh h mm m ss s fff ff f tt, quoted literals.
  std::string ToString(std::string_view format = "yyyy-MM-dd HH:mm:ss") const;

  constexpr TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
  DateTime operator+(TimeSpan s) const { return AddTicks(s.ticks); }
  DateTime operator-(TimeSpan s) const { return AddTicks(-s.ticks); }
  // Comparison ignores the kind, as .NET does.
  constexpr bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
  constexpr auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
