/*
 * Decides which dated features are open, from a JSON calendar with one row per identifier. Loading
 * parses and validates the rows, counts the rotation groups among those kept, and then builds one
 * ConfigItem per row, which works out its window at once. That order matters, because an item
 * reads its group's size through the manager's Instance. Queries look the identifier up in the
 * built items; IsActive also consults the identifiers closed by bad rows and the flag for an
 * unreadable calendar.
 */
#include "hud/activity_manager.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/ks_project.h"
#include "framework/text_asset_source.h"
#include "shell/global_vars.h"

namespace lk {

namespace {

constexpr const char* kLoadError = "ActivityConfig配置加载错误：";

bool IsBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') return false;
  return true;
}

// A part that is not a whole number counts as 0 (which then makes no valid date).
int32_t ParsePart(std::string_view part) {
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  int32_t v = 0;
  // from_chars accepts no leading spaces, hence the trimming. It also stops at the first foreign
  // character, so the end is compared: "5a" gives 0, not 5, as do an empty part and a number too
  // large.
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
  if (ec != std::errc() || end != part.data() + part.size()) return 0;
  return v;
}

// Year, month and day of an opening date; none when the row is always open.
std::optional<std::array<int32_t, 3>> SplitDate(const std::string& openDate) {
  if (IsBlank(openDate) || openDate == "0") return std::nullopt;
  std::vector<std::string_view> parts;
  std::string_view rest(openDate);
  while (true) {
    // "2024.3.5" is cut into 2024, 3 and 5. Without a further dot, substr takes the whole
    // remainder, so the last part is stored before the loop ends.
    const size_t dot = rest.find('.');
    parts.push_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  if (parts.size() != 3) return std::nullopt;
  return std::array<int32_t, 3>{ParsePart(parts[0]), ParsePart(parts[1]), ParsePart(parts[2])};
}

// Copies one field if present; an absent or null one leaves the default in place. A wrong type
// throws, and LoadText then closes that row's feature instead of running it on a default.
template <class T>
void Field(const nlohmann::json& row, const char* name, T& out) {
  auto it = row.find(name);
  if (it == row.end() || it->is_null()) return;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!it->is_string()) throw std::runtime_error(std::string("field ") + name + " is not a text");
    out = it->get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean())
      out = it->get<bool>();
    else if (it->is_number_integer())
      out = it->get<int64_t>() != 0;
    else
      throw std::runtime_error(std::string("field ") + name + " is not a switch");
  } else {
    if (!it->is_number_integer()) throw std::runtime_error(std::string("field ") + name + " is not a whole number");
    const int64_t v = it->get<int64_t>();
    // Checked in 64 bits before narrowing: 3000000000 throws instead of turning into a negative
    // number.
    if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string("field ") + name + " is out of range");
    out = static_cast<int32_t>(v);
  }
}

GenData::ActivityConfig ParseRow(const nlohmann::json& row) {
  if (!row.is_object()) throw std::runtime_error("a row is not an object");
  GenData::ActivityConfig c;
  Field(row, "id", c.id);
  Field(row, "identifier", c.identifier);
  Field(row, "name", c.name);
  Field(row, "resBundle", c.resBundle);
  Field(row, "popPriority", c.popPriority);
  Field(row, "openDate", c.openDate);
  Field(row, "duration", c.duration);
  Field(row, "interval", c.interval);
  Field(row, "group", c.group);
  Field(row, "group_order", c.group_order);
  Field(row, "byServerDate", c.byServerDate);
  Field(row, "openTime", c.openTime);
  Field(row, "endTime", c.endTime);
  return c;
}

// The opening moment of a dated row; throws for a date or hour the calendar cannot hold.
engine::DateTime OpenMoment(const GenData::ActivityConfig& c, const std::array<int32_t, 3>& ymd) {
  const auto [y, m, d] = ymd;
  // The month is tested before DaysInMonth is called with it. A part that ParsePart turned into 0
  // fails here too, as does 30 February.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > engine::DateTime::DaysInMonth(y, m))
    throw std::runtime_error("row " + c.id + ": impossible opening date " + c.openDate);
  if (c.openTime < 0 || c.openTime > 23)
    throw std::runtime_error("row " + c.id + ": impossible opening hour " + std::to_string(c.openTime));
  // The kind matches the clock that m_timeNow reads for the same row, so opening and present can
  // be compared.
  return engine::DateTime(y, m, d, c.openTime, 0, 0, 0,
                          c.byServerDate ? engine::DateTimeKind::Utc : engine::DateTimeKind::Local);
}

bool Repeating(const GenData::ActivityConfig& c) {
  // Must mirror the branches of DetectActive: true for what reaches its last one. Duration 3 with
  // interval 7 repeats; 0 and 0, 3 and 0, or 9 and 7 do not.
  return !(c.duration == 0 && c.interval == 0) && !(c.duration >= 1 && c.interval == 0) && !(c.duration > c.interval);
}

// What would stop the row's evaluation, found before it counts in a rotation group.
void Validate(const GenData::ActivityConfig& c) {
  const auto ymd = SplitDate(c.openDate);
  // A row without a date is open whatever its numbers say, so nothing else needs checking.
  if (!ymd) return;
  OpenMoment(c, *ymd);
  // Duration -1 with interval 0 gets this far and would divide by 0 in DetectActive.
  if (Repeating(c) && c.interval < 1)
    throw std::runtime_error("row " + c.id + ": a repeating window needs a period of a day or more");
}

}  // namespace

bool ActivityIdentifier::IsKnown(std::string_view id) {
  // When the calendar is unreadable, IsActive closes just the identifiers listed here, so a new
  // dated feature has to be added or it would stay open then.
  static constexpr std::array<std::string_view, 14> kAll = {
      DayChallenge, ExtraStar,          WeekChallenge, MergeRace_1, MergeRace_2,    BattlePass, HatLottery,
      TimeMerge,    TimeMergeChallenge, MasterBuilder, JewelMiner,  InfiniteReward, PiggyBank,  DanceParty};
  for (std::string_view k : kAll)
    if (k == id) return true;
  return false;
}

// Evaluates the row at once and may throw; LoadText catches that and closes the identifier.
ActivityManager::ConfigItem::ConfigItem(GenData::ActivityConfig config) : m_config(std::move(config)) {
  DetectActive();
}

engine::DateTime ActivityManager::ConfigItem::m_timeNow() const {
  return m_config.byServerDate ? GlobalVars::ServerTime() : GlobalVars::TimeNow();
}

engine::DateTime ActivityManager::ConfigItem::GetEndDate() {
  // Re-evaluates first, so after a repeating window has passed, the end of the newly found window
  // is returned.
  CheckDeactive();
  return m_endDate;
}

// Uses the stored end without re-evaluating, so the result turns negative once that end has
// passed.
engine::TimeSpan ActivityManager::ConfigItem::GetTimeSpan() const { return m_endDate - m_timeNow(); }

std::string ActivityManager::ConfigItem::GetCountdownStr() const {
  return AppExtensions::GetCountdownStr(GetTimeSpan());
}

void ActivityManager::ConfigItem::DetectActive() {
  const GenData::ActivityConfig& c = m_config;
  const engine::DateTime now = m_timeNow();
  m_isActive = false;
  // Rows without a window of their own keep both dates at the moment of evaluation.
  m_startDate = now;
  m_endDate = now;
  const auto ymd = SplitDate(c.openDate);
  if (!ymd) {
    m_isActive = true;
    return;
  }
  const engine::DateTime open = OpenMoment(c, *ymd);
  if (open > now) return;
  // Shifts the end from the opening hour to the closing hour. A row opening on 5 March at 10 for 2
  // days with endTime 22 ends on 7 March at 22:00; with endTime 0 the shift is -10 hours and it
  // ends on 7 March at 00:00.
  const engine::TimeSpan extraHours(static_cast<int64_t>(c.endTime - c.openTime) * engine::TimeSpan::kTicksPerHour);
  const engine::TimeSpan day(engine::TimeSpan::kTicksPerDay);
  if (c.duration == 0 && c.interval == 0) {
    m_isActive = true;
  } else if (c.duration >= 1 && c.interval == 0) {
    m_startDate = open;
    m_endDate = open + engine::TimeSpan(c.duration * day.ticks) + extraHours;
    m_isActive = m_endDate > now;
    // An expired window must return here, or the rotation below could switch it on again.
    if (!m_isActive) return;
  } else if (c.duration > c.interval) {
    m_isActive = true;
    GameDebug::LogError(kTag, "活动持续时长大于重复周期，请修正配置文件，活动ID：" + c.id);
  } else {
    // Validate applies the same test at load; here it guards the division that follows.
    if (c.interval < 1)
      throw std::runtime_error("row " + c.id + ": a repeating window needs a period of a day or more");
    // Whole periods since the opening, rounded down. With interval 7, duration 3, equal hours and
    // an opening on 1 March, 17 March is 16 days later: cycle 2, window 15 to 18 March, active. On
    // 19 March the cycle is still 2, but the window is over.
    const int64_t cycle = (now - open).Days() / c.interval;
    m_startDate = open + engine::TimeSpan(cycle * c.interval * day.ticks);
    m_endDate = m_startDate + engine::TimeSpan(c.duration * day.ticks) + extraHours;
    m_isActive = m_endDate > now;
    if (!m_isActive) return;
  }
  // Rows of a group take turns by period, with group_order counted from 0. In a group of 3 with
  // interval 7, day 16 lies in cycle 2, and 2 % 3 picks the row with group_order 2. The turns fit
  // together only if the rows share opening and interval.
  if (c.group != 0 && c.interval >= 1 && Instance) {
    auto it = Instance->m_groups.find(c.group);
    if (it != Instance->m_groups.end() && it->second > 0)
      m_isActive = ((now - open).Days() / c.interval) % it->second == c.group_order;
  }
}

void ActivityManager::ConfigItem::CheckDeactive() {
  // Acts on active rows past their end: a single window closes and a repeating one is worked out
  // anew. An undated row stays active and has its dates moved to the present.
  if (m_isActive && m_timeNow() > m_endDate) DetectActive();
}

ActivityManager::ActivityManager(const KsProject* project, std::function<void()> initActivity) {
  if (Instance) throw std::runtime_error("重复的单例：ActivityManager");
  // Set before loading, because the items built there read the group sizes through Instance.
  Instance = this;
  LoadConfig(project);
  // Runs after loading, so the activity managers created in the callback can already query the
  // calendar.
  RunInit(initActivity);
}

ActivityManager::~ActivityManager() {
  if (Instance == this) Instance = nullptr;
}

void ActivityManager::Init(const KsProject* project, std::function<void()> initActivity) {
  // Destroys the current items, so pointers obtained from GetConfig must not be kept across this
  // call.
  LoadConfig(project);
  RunInit(initActivity);
}

void ActivityManager::RunInit(std::function<void()>& initActivity) {
  if (initActivity)
    initActivity();
  else
    GameDebug::LogError(kTag, "请在ActivityManager的构造函数中创建各个活动模块的管理器实例");
}

void ActivityManager::LoadConfig(const KsProject* project) {
  m_configItems.clear();
  m_closedByBadData = false;
  // Project code 3 reads "ActivityConfig3"; without a project the code counts as 0.
  m_assetName = "ActivityConfig" + std::to_string(project ? project->code : 0);
  const std::optional<TextAsset> asset = TextAssetSource::Find(m_assetName);
  // A missing or blank asset is not treated as bad data: there are no rows, and the
  // closed-by-bad-data flag stays off.
  if (!asset || IsBlank(asset->text)) return;
  LoadText(asset->text);
}

void ActivityManager::LoadText(std::string_view text) {
  m_configItems.clear();
  m_closedIdentifiers.clear();
  m_closedByBadData = false;
  // With exceptions turned off, broken text yields a discarded value, which is tested below.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  const nlohmann::json* rows = nullptr;
  bool readable = !doc.is_discarded() && doc.is_object();
  if (readable) {
    // A missing or null list is an empty calendar, as a record's absent field is its default.
    auto it = doc.find("values");
    if (it != doc.end() && it->is_array())
      rows = &*it;
    else if (it != doc.end() && !it->is_null())
      readable = false;
  }
  if (!readable) {
    // Unreadable dates must not open date-gated features: every known one stays closed this run.
    m_closedByBadData = true;
    GameDebug::LogError(kTag, std::string(kLoadError) + m_assetName +
                                  " is not a {\"values\": [...]} list; every dated feature stays closed");
    return;
  }
  if (!rows) return;
  // Rows that cannot be evaluated, and later rows of an identifier already listed, are left out
  // before the rotation groups are counted, so they take no turn.
  std::vector<GenData::ActivityConfig> kept;
  std::map<std::string, bool, std::less<>> seen;
  for (const nlohmann::json& row : *rows) {
    // Read leniently ahead of ParseRow, so that a row which fails there still has a name under
    // which it can be closed.
    std::string identifier;
    if (row.is_object() && row.contains("identifier") && row["identifier"].is_string())
      identifier = row["identifier"].get<std::string>();
    if (seen.count(identifier)) {
      GameDebug::LogError(kTag, std::string(kLoadError) + m_assetName + ": identifier " + identifier +
                                    " is listed twice; the first row holds");
      continue;
    }
    try {
      GenData::ActivityConfig c = ParseRow(row);
      Validate(c);
      seen[c.identifier] = true;
      kept.push_back(std::move(c));
    } catch (const std::exception& e) {
      // A feature whose row cannot be read stays closed rather than losing its date gate.
      if (!identifier.empty()) {
        // Also marks the name as taken: a later, readable row of the same identifier does not
        // reopen the feature.
        seen[identifier] = true;
        m_closedIdentifiers.insert(identifier);
      }
      GameDebug::LogError(kTag, std::string(kLoadError) + m_assetName + ": " + e.what());
    }
  }
  // Needs its own pass before any item is built: an item evaluated halfway through the count would
  // divide by too small a group.
  for (const GenData::ActivityConfig& c : kept)
    if (c.group != 0) ++m_groups[c.group];
  for (GenData::ActivityConfig& c : kept) {
    // Copied because the row is moved away on the next step, while the handler still needs the
    // name.
    const std::string key = c.identifier;
    try {
      m_configItems.emplace(key, std::make_unique<ConfigItem>(std::move(c)));
    } catch (const std::exception& e) {
      m_closedIdentifiers.insert(key);
      GameDebug::LogError(kTag, std::string(kLoadError) + m_assetName + ": " + e.what());
    }
  }
}

// A listed row answers for itself. An unlisted identifier is open, unless its row was rejected or
// the whole calendar was unreadable and the identifier is a known one.
bool ActivityManager::IsActive(std::string_view identifier) const {
  auto it = m_configItems.find(identifier);
  if (it != m_configItems.end()) return it->second->IsActive();
  if (m_closedIdentifiers.count(identifier)) return false;
  return !(m_closedByBadData && ActivityIdentifier::IsKnown(identifier));
}

ActivityManager::ConfigItem* ActivityManager::GetConfig(std::string_view identifier) {
  auto it = m_configItems.find(identifier);
  // The manager keeps ownership; null means the calendar has no usable row for the identifier.
  return it == m_configItems.end() ? nullptr : it->second.get();
}

engine::TimeSpan ActivityManager::GetTimeSpan(std::string_view identifier) const {
  auto it = m_configItems.find(identifier);
  return it == m_configItems.end() ? engine::TimeSpan::Zero() : it->second->GetTimeSpan();
}

std::string ActivityManager::GetCountdownStr(std::string_view identifier) const {
  auto it = m_configItems.find(identifier);
  return it == m_configItems.end() ? std::string() : it->second->GetCountdownStr();
}

engine::DayOfWeek ActivityManager::GetOpenDayOfWeek(std::string_view identifier) const {
  auto it = m_configItems.find(identifier);
  return it == m_configItems.end() ? engine::DayOfWeek::Saturday : it->second->GetOpenDayOfWeek();
}

int64_t ActivityManager::GetEndTicks(std::string_view identifier) {
  auto it = m_configItems.find(identifier);
  // Without a row the end is the present moment, so no time remains.
  if (it == m_configItems.end()) return GlobalVars::TimeNow().Ticks();
  // Goes through GetEndDate, which may re-evaluate the row; this is why the method is not const
  // like its neighbours.
  return it->second->GetEndDate().Ticks();
}

}  // namespace lk
