#include "engine/datetime.h"

#include <cmath>
#include <cstdio>

#include "engine/clock.h"

namespace engine {
namespace {
constexpr int64_t kDaysTo1970 = 719162;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

int64_t ClampTicks(long double t) {
  if (t < 0) return 0;
  if (t > DateTime::kMaxTicks) return DateTime::kMaxTicks;
  return static_cast<int64_t>(t);
}
}  // namespace

TimeSpan TimeSpan::FromSeconds(double s) { return TimeSpan(static_cast<int64_t>(std::llround(s * kTicksPerSecond))); }
TimeSpan TimeSpan::FromMilliseconds(double ms) {
  return TimeSpan(static_cast<int64_t>(std::llround(ms * kTicksPerMillisecond)));
}
TimeSpan TimeSpan::FromMinutes(double m) { return TimeSpan(static_cast<int64_t>(std::llround(m * kTicksPerMinute))); }
TimeSpan TimeSpan::FromHours(double h) { return TimeSpan(static_cast<int64_t>(std::llround(h * kTicksPerHour))); }
TimeSpan TimeSpan::FromDays(double d) { return TimeSpan(static_cast<int64_t>(std::llround(d * kTicksPerDay))); }

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
  ticks_ = days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
           second * TimeSpan::kTicksPerSecond + millisecond * TimeSpan::kTicksPerMillisecond;
}

DateTime DateTime::Now() { return Clock::Get().Now(); }
DateTime DateTime::UtcNow() { return Clock::Get().UtcNow(); }
DateTime DateTime::Today() { return Now().Date(); }

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DateTime::DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kDaysTo1970, y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kDaysTo1970, y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kDaysTo1970, y, m, d);
  return d;
}
int DateTime::DayOfYear() const {
  int y = Year();
  return static_cast<int>(ticks_ / TimeSpan::kTicksPerDay - (DaysFromCivil(y, 1, 1) + kDaysTo1970)) + 1;
}
DayOfWeek DateTime::GetDayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<DayOfWeek>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7);
}

DateTime DateTime::AddTicks(int64_t t) const {
  return DateTime(ClampTicks(static_cast<long double>(ticks_) + t), kind_);
}
DateTime DateTime::AddMilliseconds(double v) const {
  return AddTicks(std::llround(v * TimeSpan::kTicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double v) const { return AddTicks(std::llround(v * TimeSpan::kTicksPerSecond)); }
DateTime DateTime::AddMinutes(double v) const { return AddTicks(std::llround(v * TimeSpan::kTicksPerMinute)); }
DateTime DateTime::AddHours(double v) const { return AddTicks(std::llround(v * TimeSpan::kTicksPerHour)); }
DateTime DateTime::AddDays(double v) const { return AddTicks(std::llround(v * TimeSpan::kTicksPerDay)); }
DateTime DateTime::AddMonths(int months) const {
  int y = Year(), m = Month(), d = Day();
  int total = y * 12 + (m - 1) + months;
  int ny = total / 12, nm = total % 12 + 1;
  if (ny < 1) return MinValue();
  if (ny > 9999) return MaxValue();
  int nd = d > DaysInMonth(ny, nm) ? DaysInMonth(ny, nm) : d;
  DateTime r(ny, nm, nd, 0, 0, 0, 0, kind_);
  return DateTime(r.ticks_ + ticks_ % TimeSpan::kTicksPerDay, kind_);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  DateTime r = AddTicks(Clock::Get().LocalOffsetTicks(*this));
  return DateTime(r.ticks_, DateTimeKind::Local);
}
DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // The offset at the instant: good except within the repeated hour of a DST change.
  int64_t off = Clock::Get().LocalOffsetTicks(DateTime(ticks_, DateTimeKind::Utc));
  DateTime r = AddTicks(-off);
  return DateTime(r.ticks_, DateTimeKind::Utc);
}
int64_t DateTime::ToUnixSeconds() const {
  DateTime u = kind_ == DateTimeKind::Local ? ToUniversalTime() : *this;
  int64_t d = u.ticks_ - kUnixEpochTicks;
  return d >= 0 ? d / TimeSpan::kTicksPerSecond : -((-d + TimeSpan::kTicksPerSecond - 1) / TimeSpan::kTicksPerSecond);
}
DateTime DateTime::FromUnixSeconds(int64_t seconds, DateTimeKind kind) {
  DateTime u(ClampTicks(static_cast<long double>(kUnixEpochTicks) +
                        static_cast<long double>(seconds) * TimeSpan::kTicksPerSecond),
             DateTimeKind::Utc);
  return kind == DateTimeKind::Local ? u.ToLocalTime() : DateTime(u.ticks_, kind);
}

std::string DateTime::ToString(std::string_view f) const {
  int y, mo, d;
  CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kDaysTo1970, y, mo, d);
  std::string out;
  char buf[16];
  size_t i = 0;
  auto run = [&](char c) {
    size_t n = 0;
    while (i + n < f.size() && f[i + n] == c) ++n;
    return n;
  };
  while (i < f.size()) {
    char c = f[i];
    if (c == '\'' || c == '"') {
      size_t j = f.find(c, i + 1);
      if (j == std::string_view::npos) j = f.size();
      out.append(f.substr(i + 1, j - i - 1));
      i = j + 1;
      continue;
    }
    if (c == '\\' && i + 1 < f.size()) {
      out += f[i + 1];
      i += 2;
      continue;
    }
    size_t n = run(c);
    switch (c) {
      case 'y':
        std::snprintf(buf, sizeof buf, n >= 4 ? "%04d" : "%02d", n >= 4 ? y : y % 100);
        break;
      case 'M':
        std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", mo);
        break;
      case 'd':
        std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", d);
        break;
      case 'H':
        std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", Hour());
        break;
      case 'h': {
        int h = Hour() % 12;
        if (h == 0) h = 12;
        std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", h);
        break;
      }
      case 'm':
        std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", Minute());
        break;
      case 's':
        std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", Second());
        break;
      case 'f': {
        int64_t frac = ticks_ % TimeSpan::kTicksPerSecond;  // 7 digits
        std::snprintf(buf, sizeof buf, "%07lld", static_cast<long long>(frac));
        buf[n > 7 ? 7 : n] = 0;
        break;
      }
      case 't':
        std::snprintf(buf, sizeof buf, "%s", Hour() < 12 ? (n >= 2 ? "AM" : "A") : (n >= 2 ? "PM" : "P"));
        break;
      default:
        buf[0] = c;
        buf[1] = 0;
        n = 1;
        break;
    }
    out += buf;
    i += n;
  }
  return out;
}

bool DateTime::TryParse(std::string_view t, DateTime& out, DateTimeKind kind) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  std::string str(t);
  int n = std::sscanf(str.c_str(), "%d-%d-%d%*[ T]%d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &ms);
  if (n < 3) {
    n = std::sscanf(str.c_str(), "%d/%d/%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    if (n < 3) return false;
  }
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 || mi < 0 ||
      mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
    return false;
  out = DateTime(y, mo, d, h, mi, s, ms, kind);
  return true;
}

}  // namespace engine
