/*
 * Reads JSON values as C++ types, turns them into the one text form used for comparisons, and
 * parses server replies. The CloudConvert overloads return false for a value that does not fit and
 * leave the default to the caller; both integer targets share ToInteger, text targets go through
 * CloudTextForm, and dates try the ISO reader before the engine's parser. CloudParseReply throws
 * on bad input, so a caller catches and hands the error to CloudReplyFailed. No state is kept
 * between calls.
 */
#include "cloud/cloud_json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/json_depth.h"
#include "framework/app.h"
#include "framework/game_debug.h"

namespace lk {

namespace {

// The result is a view into the caller's text and lives no longer than that text; white space
// alone gives an empty view.
std::string_view Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r\n\v\f");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n\v\f");
  return s.substr(a, b - a + 1);
}

// Folds ASCII letters only, so the locale plays no part; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// An integer text: white space around it and one sign allowed, nothing else.
bool ParseInteger(std::string_view s, int64_t& out) {
  s = Trim(s);
  // from_chars accepts a leading minus but not a plus, so the plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // Requiring p at the end rejects trailing text such as "12a"; a number beyond int64_t already
  // fails through ec.
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also reads "inf" and "nan"; the finite test turns them away.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Nearest integer, halves to the even one, within the range of T.
template <typename T>
bool RoundToInteger(double d, T& out) {
  if (!std::isfinite(d)) return false;
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(d);
  // The upper bound is 2^digits, excluded, because the largest int64_t has no exact double: it
  // would round up to 2^63 and let an overflowing cast through. For int32_t the bound is 2^31.
  if (r < static_cast<double>(std::numeric_limits<T>::min()) || r >= std::ldexp(1.0, std::numeric_limits<T>::digits))
    return false;
  out = static_cast<T>(r);
  return true;
}

template <typename T>
bool ToInteger(const CloudJson& v, T& out) {
  // Unsigned comes first because is_number_integer() is also true for unsigned values, and reading
  // one above the int64_t maximum as signed would turn it negative.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const int64_t s = v.get<int64_t>();
    if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(s);
    return true;
  }
  if (v.is_number_float()) return RoundToInteger(v.get<double>(), out);
  if (v.is_boolean()) {
    out = v.get<bool>() ? 1 : 0;
    return true;
  }
  // Strings are stricter than numbers: the number 12.5 rounds to 12, the string "12.5" fails. The
  // text is read as 64 bits and then range-checked, so "3000000000" fails for int32_t.
  if (v.is_string()) {
    int64_t n = 0;
    if (!ParseInteger(v.get_ref<const std::string&>(), n)) return false;
    if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(n);
    return true;
  }
  return false;
}

// Reads exactly n digits starting at `at`, with the bounds checked first, so callers may pass
// positions past the end. On failure `out` may hold a partial number.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

std::string CloudNumberText(double value) {
  char buf[64];
  // Without a precision argument to_chars writes the shortest text that reads back to the same
  // double, so 1.0 gives "1" and matches the integer 1 in text comparisons.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, p);
}

std::string CloudTextForm(const CloudJson& value) {
  switch (value.type()) {
    case CloudJson::value_t::string:
      return value.get_ref<const std::string&>();
    case CloudJson::value_t::boolean:
      return value.get<bool>() ? "True" : "False";
    case CloudJson::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case CloudJson::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case CloudJson::value_t::number_float:
      return CloudNumberText(value.get<double>());
    case CloudJson::value_t::object:
    case CloudJson::value_t::array:
      // The replace handler keeps invalid UTF-8 from throwing. Indentation is part of the compared
      // text: changing it would make unchanged objects differ from snapshots already taken.
      return value.dump(2, ' ', false, CloudJson::error_handler_t::replace);
    default:
      return {};
  }
}

bool CloudTextFormEquals(const CloudJson& value, std::string_view text) {
  if (value.is_string()) return value.get_ref<const std::string&>() == text;
  return CloudTextForm(value) == text;
}

// A nonzero number is true, but among strings only the two words convert, in either case: "1"
// fails.
bool CloudConvert(const CloudJson& v, bool& out) {
  if (v.is_boolean()) {
    out = v.get<bool>();
    return true;
  }
  if (v.is_number()) {
    out = v.get<double>() != 0;
    return true;
  }
  if (v.is_string()) {
    const std::string_view s = Trim(v.get_ref<const std::string&>());
    if (EqualsNoCase(s, "true"))
      out = true;
    else if (EqualsNoCase(s, "false"))
      out = false;
    else
      return false;
    return true;
  }
  return false;
}

bool CloudConvert(const CloudJson& v, int32_t& out) { return ToInteger(v, out); }
bool CloudConvert(const CloudJson& v, int64_t& out) { return ToInteger(v, out); }

bool CloudConvert(const CloudJson& v, double& out) {
  if (v.is_number()) {
    out = v.get<double>();
    return true;
  }
  if (v.is_boolean()) {
    out = v.get<bool>() ? 1 : 0;
    return true;
  }
  if (v.is_string()) return ParseDouble(v.get_ref<const std::string&>(), out);
  return false;
}

bool CloudConvert(const CloudJson& v, float& out) {
  double d = 0;
  if (!CloudConvert(v, d)) return false;
  out = static_cast<float>(d);
  return true;
}

bool CloudConvert(const CloudJson& v, CloudText& out) {
  // Null converts successfully to none, unlike in the other overloads, where it makes the read
  // fail.
  if (v.is_null()) {
    out.reset();
    return true;
  }
  // Objects and arrays are refused here because CloudTextForm would otherwise return their JSON
  // text as if it were a string field.
  if (v.is_structured() || v.is_binary() || v.is_discarded()) return false;
  out = CloudTextForm(v);
  return true;
}

bool CloudConvert(const CloudJson& v, std::string& out) {
  CloudText t;
  // A plain string cannot express none, so a null counts as a failed read and the caller's default
  // applies.
  if (!CloudConvert(v, t) || !t) return false;
  out = std::move(*t);
  return true;
}

bool CloudConvert(const CloudJson& v, engine::DateTime& out) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return CloudParseIsoDate(s, out) || engine::DateTime::TryParse(Trim(s), out);
}

bool CloudParseIsoDate(std::string_view text, engine::DateTime& out) {
  const std::string_view s = Trim(text);
  int y, mo, d, h = 0, mi = 0, sec = 0;
  if (!Digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' || !Digits(s, 8, 2, d))
    return false;
  // The month is tested before DaysInMonth uses it. Year 0 is passed as 1 only for that call and
  // is then rejected by the last test.
  if (mo < 1 || mo > 12 || d < 1 || d > engine::DateTime::DaysInMonth(y < 1 ? 1 : y, mo) || y < 1) return false;
  size_t i = 10;
  int64_t fraction = 0;  // ticks
  bool utc = false;
  int64_t offsetTicks = 0;
  if (i < s.size()) {
    // Hours and minutes are required once anything follows the date; seconds and their fraction
    // are optional. The size test on i + 3 guards the colon access.
    if ((s[i] != 'T' && s[i] != ' ') || !Digits(s, i + 1, 2, h) || i + 3 >= s.size() || s[i + 3] != ':' ||
        !Digits(s, i + 4, 2, mi))
      return false;
    i += 6;
    if (i < s.size() && s[i] == ':') {
      if (!Digits(s, i + 1, 2, sec)) return false;
      i += 3;
      if (i < s.size() && s[i] == '.') {
        ++i;
        int64_t scale = engine::TimeSpan::kTicksPerSecond;
        const size_t start = i;
        // Each digit is worth a tenth of the one before: ".25" adds two tenths and five hundredths
        // of a second. Once scale reaches 0, further digits are consumed but add nothing.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
          scale /= 10;
          fraction += (s[i] - '0') * scale;
          ++i;
        }
        if (i == start) return false;
      }
    }
    if (h > 23 || mi > 59 || sec > 59) return false;
    if (i < s.size()) {
      // A zone must end the text: "Z" as the last character, or exactly six characters such as
      // "+02:00".
      if (s[i] == 'Z' && i + 1 == s.size()) {
        utc = true;
      } else if ((s[i] == '+' || s[i] == '-') && i + 6 == s.size() && s[i + 3] == ':') {
        int oh, om;
        if (!Digits(s, i + 1, 2, oh) || !Digits(s, i + 4, 2, om) || oh > 14 || om > 59) return false;
        offsetTicks =
            (oh * engine::TimeSpan::kTicksPerHour + om * engine::TimeSpan::kTicksPerMinute) * (s[i] == '-' ? -1 : 1);
        utc = true;
      } else {
        return false;
      }
    }
  }
  engine::DateTime t(y, mo, d, h, mi, sec, 0, utc ? engine::DateTimeKind::Utc : engine::DateTimeKind::Unspecified);
  // Subtracting the offset gives UTC: 10:20:30+02:00 becomes 08:20:30, and with -05:30 it becomes
  // 15:50:30.
  t = t.AddTicks(fraction - offsetTicks);
  out = engine::DateTime(t.Ticks(), utc ? engine::DateTimeKind::Utc : engine::DateTimeKind::Unspecified);
  return true;
}

// The pointer leads into the object and is good only until that object changes. A field holding
// JSON null still gives a pointer; only a missing one gives nullptr.
const CloudJson* CloudFind(const CloudJson* object, std::string_view key) {
  if (!object || !object->is_object()) return nullptr;
  auto it = object->find(key);
  return it == object->end() ? nullptr : &*it;
}

std::optional<std::string> CloudFillPattern(std::string_view pattern, std::initializer_list<std::string_view> slots) {
  std::string out;
  out.reserve(pattern.size() + 64);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      const size_t close = pattern.find('}', i);
      if (close == std::string_view::npos) return std::nullopt;
      size_t n = 0;
      auto [p, ec] = std::from_chars(pattern.data() + i + 1, pattern.data() + close, n);
      // The slot must be a plain number up to the brace, so "{}" and "{a}" fail as well as an
      // index past the list.
      if (ec != std::errc() || p != pattern.data() + close || n >= slots.size()) return std::nullopt;
      out.append(*(slots.begin() + n));
      // The loop's increment then steps past the brace. Inserted values are not scanned again, so
      // braces inside them stay as text.
      i = close;
    } else {
      out.push_back(pattern[i]);
    }
  }
  return out;
}

CloudJson CloudParseReply(std::string_view reply) {
  // Depth is measured on the raw text, before a tree exists that later recursive walks such as
  // dump would have to descend.
  if (engine::JsonNestedDeeperThan(reply))
    throw std::runtime_error("the reply nests deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels");
  return CloudJson::parse(reply.begin(), reply.end());
}

void CloudReplyFailed(CloudRequestState& state, std::string_view where, std::string_view error,
                      std::string_view reply) {
  if (App::DevelopMode())
    GameDebug::LogError(
        "Cloud", std::string(error) + "\n   at " + std::string(where) + ",content=" + CloudTool::MaskPasswords(reply));
  state.Result = CloudResult::ProtocolError;
}

}  // namespace lk
