/*
 * Builds the countdown texts, converts integer arrays to and from their stored text, and spells
 * small Chinese numerals. The countdown forms either format a span's day, hour, minute and second
 * parts, or reduce it to whole seconds and go through one shared routine that can also report when
 * the second changes. The only state kept between calls is the tracker the caller passes in.
 */
#include "framework/string_helper.h"

#include <charconv>
#include <cstdlib>

#include "framework/game_debug.h"

namespace lk {

namespace {
const char* const kTag = "StringHelper";

// At least two digits, zero-padded, minus sign in front for a negative value ("D2", "{0:00}").
void AppendD2(std::string& out, int64_t v) {
  if (v < 0) out += '-';
  // Negating after the cast to unsigned keeps the smallest int64_t well defined, where a plain -v
  // would overflow.
  const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  if (mag < 10) out += '0';
  out += std::to_string(mag);
}

std::string HoursMinutesSeconds(int64_t h, int64_t m, int64_t s) {
  std::string out;
  out.reserve(9);
  AppendD2(out, h);
  out += ':';
  AppendD2(out, m);
  out += ':';
  AppendD2(out, s);
  return out;
}

std::string DaysHours(int days, int hours) { return std::to_string(days) + "d " + std::to_string(hours) + "h"; }

// The second-counting rule shared by the forms that count whole seconds.
std::string CountSeconds(int64_t n, int64_t* leftSecond, bool* secondChange, StringHelper::SecondTracker* tracker,
                         bool showHour) {
  // Outputs are reset first, so a negative count returns with zero and no change, and leaves the
  // tracker as it was.
  if (leftSecond) *leftSecond = 0;
  if (secondChange) *secondChange = false;
  if (n < 0) return showHour ? "00:00:00" : "00:00";
  if (tracker) {
    if (!tracker->started) {
      // The first call only records the second; a change is reported from the next differing value
      // on.
      tracker->started = true;
      tracker->lastSecond = n;
    } else if (tracker->lastSecond != n) {
      tracker->lastSecond = n;
      if (secondChange) *secondChange = true;
    }
  }
  if (leftSecond) *leftSecond = n;
  // 93,784 seconds give h = 26, m = 1563 % 60 = 3 and s = 93784 - 93600 - 180 = 4: "26:03:04", or
  // "03:04" without hours.
  const int64_t h = n / 3600;
  const int64_t m = (n / 60) % 60;
  const int64_t s = n - 3600 * h - 60 * m;
  if (showHour) return HoursMinutesSeconds(h, m, s);
  std::string out;
  AppendD2(out, m);
  out += ':';
  AppendD2(out, s);
  return out;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Accepts surrounding blanks and one leading plus, neither of which std::from_chars takes. "+-5"
// is refused explicitly, since dropping the plus would leave a readable -5. The whole piece must
// be consumed and fit 32 bits, so "12a" and "2147483648" fail.
bool ParseInt32(std::string_view piece, int32_t& out) {
  while (!piece.empty() && IsSpace(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
  if (!piece.empty() && piece.front() == '+') {
    piece.remove_prefix(1);
    if (!piece.empty() && piece.front() == '-') return false;
  }
  if (piece.empty()) return false;
  const char* end = piece.data() + piece.size();
  auto res = std::from_chars(piece.data(), end, out);
  return res.ec == std::errc() && res.ptr == end;
}
}  // namespace

std::string StringHelper::GetTimeCountDownString(engine::TimeSpan ts) {
  // Tested before the day-and-hour form, so 3 days and 59 minutes read "3 day" and the minutes are
  // dropped.
  if (ts.Days() >= 1 && ts.Hours() <= 0) return std::to_string(ts.Days()) + " day";
  if (ts.Days() >= 1) return DaysHours(ts.Days(), ts.Hours());
  return HoursMinutesSeconds(ts.Hours(), ts.Minutes(), ts.Seconds());
}

std::string StringHelper::GetTimeCountDownHideSescondString(engine::TimeSpan ts) {
  if (ts.Days() >= 1 && ts.Hours() <= 0) return std::to_string(ts.Days()) + " day";
  if (ts.Days() >= 1) return DaysHours(ts.Days(), ts.Hours());
  if (ts.Hours() >= 1) return std::to_string(ts.Hours()) + "h " + std::to_string(ts.Minutes()) + "m";
  std::string out;
  AppendD2(out, ts.Minutes());
  out += ':';
  AppendD2(out, ts.Seconds());
  return out;
}

std::string StringHelper::GetTimeCountDownString(int64_t& leftSecond, bool& secondChange, engine::TimeSpan timeSpan,
                                                 SecondTracker& tracker) {
  // Whole seconds, truncated toward zero.
  const int64_t n = timeSpan.ticks / engine::TimeSpan::kTicksPerSecond;
  // Half a second below zero truncates to 0, so it is still counted and tracked as second 0; the
  // negative branch starts at a full second below.
  return CountSeconds(n, &leftSecond, &secondChange, &tracker, true);
}

std::string StringHelper::GetTimeCountDownString(engine::DateTime start, engine::DateTime end, int64_t& leftSecond,
                                                 bool& secondChange, SecondTracker& tracker) {
  return GetTimeCountDownString(leftSecond, secondChange, end - start, tracker);
}

std::string StringHelper::GetTimeCountDownString(int32_t leftTime, bool showHour) {
  return CountSeconds(leftTime, nullptr, nullptr, nullptr, showHour);
}

std::string StringHelper::TransArrayIntToString(std::span<const int32_t> arrays) {
  // An empty array and a single zero share this text, so reading it back cannot tell them apart.
  if (arrays.empty()) return "0";
  std::string out;
  for (size_t i = 0; i < arrays.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(arrays[i]);
  }
  return out;
}

bool StringHelper::TryTransStringToIntArray(std::string_view str, int arraySize, std::vector<int32_t>& result) {
  if (arraySize < 0) {
    GameDebug::LogError(kTag, "TransStringToIntArray: negative size " + std::to_string(arraySize));
    return false;
  }
  // Zero-filled, so a short text is padded: "3,-1" with size 4 gives 3, -1, 0, 0. Working on a
  // local vector leaves the caller's result untouched on failure.
  std::vector<int32_t> values(static_cast<size_t>(arraySize), 0);
  size_t count = 0;
  size_t surplus = 0;
  size_t pos = 0;
  while (pos <= str.size()) {
    size_t next = str.find_first_of(",|", pos);
    if (next == std::string_view::npos) next = str.size();
    const std::string_view piece = str.substr(pos, next - pos);
    pos = next + 1;
    if (piece.empty()) continue;
    int32_t v = 0;
    // Pieces past the last slot are parsed too, so an unreadable one there still fails the whole
    // text. A piece of blanks is not empty and fails as well.
    if (!ParseInt32(piece, v)) {
      GameDebug::LogError(
          kTag, "TransStringToIntArray: cannot read \"" + std::string(piece) + "\" in \"" + std::string(str) + "\"");
      return false;
    }
    if (count < values.size()) {
      values[count++] = v;
    } else {
      ++surplus;
    }
  }
  if (surplus > 0)
    GameDebug::LogError(kTag, "TransStringToIntArray: " + std::to_string(surplus) + " values beyond size " +
                                  std::to_string(arraySize) + " dropped from \"" + std::string(str) + "\"");
  result = std::move(values);
  return true;
}

std::vector<int32_t> StringHelper::TransStringToIntArray(std::string_view str, int arraySize) {
  std::vector<int32_t> result;
  // The size is clamped because a negative one also ends up here, and gives an empty vector.
  if (!TryTransStringToIntArray(str, arraySize, result)) result.assign(arraySize > 0 ? arraySize : 0, 0);
  return result;
}

std::string StringHelper::GetChineseSingleNumber(int number) {
  static const char* const kDigits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  // GetChineseNumber relies on the empty text for 0: 10 becomes "十" and 20 "二十" with nothing after
  // the ten.
  if (number < 1 || number > 9) return "";
  return kDigits[number - 1];
}

std::string StringHelper::GetChineseNumber(int number) {
  if (number < 1 || number > 999) return "";
  const int u = number % 10, t = (number % 100) / 10, k = number / 100;
  if (number <= 9) return GetChineseSingleNumber(u);
  // Ten to nineteen drop the leading one, while above a hundred it stays: 15 is "十五", 115 is
  // "一百一十五".
  if (number <= 19) return "十" + GetChineseSingleNumber(u);
  if (number <= 99) return GetChineseSingleNumber(t) + "十" + GetChineseSingleNumber(u);
  if (number % 100 == 0) return GetChineseSingleNumber(k) + "百";
  // A zero tens digit must be spoken: 305 splits into k = 3, t = 0, u = 5 and gives "三百零五". Round
  // hundreds have already returned above.
  if (t == 0) return GetChineseSingleNumber(k) + "百零" + GetChineseSingleNumber(u);
  return GetChineseSingleNumber(k) + "百" + GetChineseSingleNumber(t) + "十" + GetChineseSingleNumber(u);
}

}  // namespace lk
