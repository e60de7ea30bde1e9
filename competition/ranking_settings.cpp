/*
 * Looks up seasons and their scheduled dates by identifier, and turns the schedule's text dates
 * into day boundaries. A date that cannot be used becomes the minimum date, which GetEndTime
 * passes on unchanged so callers can test for one value.
 */
#include "competition/ranking_settings.h"

#include <array>
#include <charconv>
#include <optional>

#include "framework/game_debug.h"

namespace lk {

// The first match wins. The pointer refers into seasonDatas, so it is good only while this record
// lives and the list is unchanged.
const RankingSettingData::SeasonData* RankingSettingData::GetSeason(std::string_view identifier) const {
  for (const SeasonData& s : seasonDatas)
    if (s.Identifier == identifier) return &s;
  return nullptr;
}

void RankingSettingData::Load() { Instance = KsSetting::RuntimeLoadOrDefaults<RankingSettingData>(); }

const RankingServerSettingData::OpenDataConfig* RankingServerSettingData::GetOpenDataConfig(
    std::string_view identifier) const {
  for (const OpenDataConfig& c : openDataConfigs)
    if (c.Identifier == identifier) return &c;
  return nullptr;
}

namespace {
// Exactly three dot-separated integers; none otherwise.
std::optional<std::array<int, 3>> DateParts(std::string_view text) {
  std::array<int, 3> out{};
  size_t part = 0;
  size_t from = 0;
  while (true) {
    const size_t dot = text.find('.', from);
    const std::string_view piece =
        text.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from);
    // Refuses a fourth piece before it could be written past the array.
    if (part >= 3) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops at the first character it cannot use, so the end check refuses "5a";
    // "2024.5." fails on its empty last piece. A minus sign parses and is left to the caller's
    // range check.
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    out[part++] = value;
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  if (part != 3) return std::nullopt;
  return out;
}
}  // namespace

engine::DateTime RankingServerSettingData::GetStartTime(std::string_view openDate) {
  const auto parts = DateParts(openDate);
  if (!parts) {
    GameDebug::LogError(kTag, "RankingServerSettingData Error: " + std::string(openDate));
    return engine::DateTime::MinValue();
  }
  const auto [y, m, d] = *parts;
  // Three numbers that are no calendar day are as unusable as a text of another form.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > engine::DateTime::DaysInMonth(y, m)) {
    GameDebug::LogError(kTag, "RankingServerSettingData Error: " + std::string(openDate));
    return engine::DateTime::MinValue();
  }
  return engine::DateTime(y, m, d);
}

// With openDate "2024.5.1" and interval 7 the result is 8 May at 00:00, so 7 May is the last full
// day.
engine::DateTime RankingServerSettingData::GetEndTime(std::string_view identifier) const {
  const OpenDataConfig* c = GetOpenDataConfig(identifier);
  if (!c) return engine::DateTime::MinValue();
  const engine::DateTime start = GetStartTime(c->openDate);
  if (start == engine::DateTime::MinValue()) return start;
  return start.AddDays(c->interval);
}

void RankingServerSettingData::Load() { Instance = KsSetting::RuntimeLoadOrDefaults<RankingServerSettingData>(); }

}  // namespace lk
