/*
 * Keeps named tables of integer counts in memory, each mirrored as JSON text in the preference
 * store. A table is looked up in a process-wide map, or rebuilt from its stored text on first use,
 * and callers then work on a reference into that map. Keys and values sit in two parallel vectors
 * with an index from key to position, so the three must change together. Counting and committing
 * rewrite the whole text before they return. Whether the window has passed is only reported here;
 * the commit itself is the caller's to make.
 */
#include "analytics/ta_accumulate.h"

#include <nlohmann/json.hpp>

#include "analytics/analytics_settings.h"
#include "analytics/debug_switch.h"
#include "engine/prefs.h"
#include "framework/game_debug.h"
#include "shell/global_vars.h"

namespace lk {

namespace {
// Each record is held by pointer, so a reference returned by Load stays valid while other names
// are added.
std::map<std::string, std::unique_ptr<TAAccumulate>, std::less<>>& Loaded() {
  static std::map<std::string, std::unique_ptr<TAAccumulate>, std::less<>> loaded;
  return loaded;
}
}  // namespace

TAAccumulate& TAAccumulate::Load(std::string_view name) {
  auto& loaded = Loaded();
  if (auto it = loaded.find(name); it != loaded.end()) return *it->second;
  std::unique_ptr<TAAccumulate> record(new TAAccumulate(std::string(name)));
  const std::string key = record->GetName();
  auto& prefs = engine::Prefs::Get();
  const std::string text = prefs.GetString(key, "");
  if (!text.empty()) {
    try {
      const auto j = nlohmann::json::parse(text);
      const auto& data = j.at("commitData");
      const auto& keys = data.at("keys");
      const auto& values = data.at("values");
      if (!keys.is_array() || !values.is_array() || keys.size() != values.size())
        throw std::runtime_error("commitData keys and values differ in length");
      // The text is read into a scratch record first. If a field is missing or has the wrong type,
      // the exception leaves the real record fresh instead of half filled.
      TAAccumulate read{std::string(name)};
      read.commitTimes = j.at("commitTimes").get<int32_t>();
      read.lastCommitTime = j.at("lastCommitTime").get<int64_t>();
      for (size_t i = 0; i < keys.size(); ++i) {
        const std::string k = keys[i].get<std::string>();
        // A repeated key keeps its first position and takes the last value: keys a, b, a with
        // values 1, 2, 3 give a = 3 and b = 2.
        const size_t slot = read.Slot(k);
        read.m_values[slot] = values[i].get<int32_t>();
      }
      record->commitTimes = read.commitTimes;
      record->lastCommitTime = read.lastCommitTime;
      record->m_keys = std::move(read.m_keys);
      record->m_values = std::move(read.m_values);
      record->m_index = std::move(read.m_index);
    } catch (const std::exception& e) {
      // The player's counts are kept aside before a fresh record replaces them.
      prefs.SetString(key + std::string(kCorruptSuffix), text);
      GameDebug::LogError(text, e.what());
    }
  }
  TAAccumulate& out = *record;
  loaded.emplace(std::string(name), std::move(record));
  return out;
}

// References returned by earlier Load calls dangle after this.
void TAAccumulate::DropLoaded() { Loaded().clear(); }

size_t TAAccumulate::Slot(std::string_view key) {
  if (auto it = m_index.find(std::string(key)); it != m_index.end()) return it->second;
  m_keys.emplace_back(key);
  m_values.push_back(0);
  m_index.emplace(std::string(key), m_keys.size() - 1);
  return m_keys.size() - 1;
}

void TAAccumulate::StartWindow() {
  if (lastCommitTime == 0) lastCommitTime = GlobalVars::TimeNow().Ticks();
}

void TAAccumulate::AddCount(std::string_view type, int32_t count) {
  m_values[Slot(type)] += count;
  StartWindow();
  Save();
  if (DebugSwitch::ShowAnalyticsLog())
    GameDebug::Log("TAAccumulate",
                   "分类累计打点(计数)：" + GetName() + ": " + std::string(type) + ": " + std::to_string(count));
}

void TAAccumulate::SetCount(std::string_view type, int32_t count) {
  m_values[Slot(type)] = count;
  StartWindow();
  Save();
}

// Clock ticks are 100 ns, so a duration of 60 becomes 600,000,000. With changeDurationTimes at 3,
// the third commit still leaves the new-user length in force and the fourth switches to the
// old-user one. Without settings the window is zero long.
bool TAAccumulate::IsNeedToCommit() const {
  auto s = EventAnalyticsSettingData::Instance;
  const int32_t newDuration = s ? s->newUserDuration : 0;
  const int32_t oldDuration = s ? s->oldUserDuration : 0;
  const int32_t change = s ? s->changeDurationTimes : 0;
  const int64_t window = static_cast<int64_t>(commitTimes > change ? oldDuration : newDuration) * 10'000'000LL;
  return GlobalVars::TimeNow().Ticks() > lastCommitTime + window;
}

bool TAAccumulate::TryGetData(std::string_view key, int32_t& value) const {
  auto it = m_index.find(std::string(key));
  if (it == m_index.end()) return false;
  value = m_values[it->second];
  return true;
}

// The counts are gone afterwards, so a caller that reports them must read them first.
void TAAccumulate::Commit() {
  ++commitTimes;
  lastCommitTime = GlobalVars::TimeNow().Ticks();
  m_keys.clear();
  m_values.clear();
  m_index.clear();
  Save();
}

std::string TAAccumulate::ToText() const {
  nlohmann::ordered_json j;
  j["commitTimes"] = commitTimes;
  j["lastCommitTime"] = lastCommitTime;
  j["commitData"]["keys"] = m_keys;
  j["commitData"]["values"] = m_values;
  // Invalid UTF-8 in a key is replaced in the output; the default handler would throw here and
  // lose the save.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void TAAccumulate::Save() const { engine::Prefs::Get().SetString(GetName(), ToText()); }

std::map<std::string, int32_t> TAAccumulate::GetAllData() const {
  std::map<std::string, int32_t> out;
  for (size_t i = 0; i < m_keys.size(); ++i) out[m_keys[i]] = m_values[i];
  return out;
}

// The next count, set or commit on the loaded record stores it again.
void TAAccumulate::Clear() const { engine::Prefs::Get().DeleteKey(GetName()); }

void TAAccumulate::Log(std::string_view text) const {
  if (DebugSwitch::ShowAnalyticsLog()) GameDebug::Log("TAAccumulate", text);
}

}  // namespace lk
