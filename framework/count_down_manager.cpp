/*
 * Keeps named countdowns as absolute end times, so they go on running while the app is closed, and
 * stores them as JSON in the preferences. Load must run first: until it clears `needInit`, starts
 * are refused and reads give placeholders. Starting and reading work on the list at once, whereas
 * removal, completion callbacks and saving wait for the per-frame Update. The list holds the
 * items, and a map from interned key to list index finds them, so the two must change together.
 */
#include "framework/count_down_manager.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/clock.h"
#include "engine/json_depth.h"
#include "engine/prefs.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/string_cache.h"

namespace lk {

std::string_view EnumName(CountDownManager::CountDownType type) {
  switch (type) {
    case CountDownManager::CountDownType::Local:
      return "Local";
    case CountDownManager::CountDownType::LocalUTC:
      return "LocalUTC";
  }
  return "";
}

namespace {
const char* const kDefaultText = "00:00:00";

float EngineTime() { return static_cast<float>(engine::Clock::Get().Time()); }

bool HasUnderscore(std::string_view key) { return key.find('_') != std::string_view::npos; }

// The sign goes before the padding, so -5 becomes "-05"; a stored countdown that has already ended
// has a negative span until the first tick.
void AppendTwoDigits(std::string& out, int v) {
  if (v < 0) {
    out += '-';
    v = -v;
  }
  if (v < 10) out += '0';
  out += std::to_string(v);
}
}  // namespace

CountDownManager::CountDownManager() {
  if (Instance) throw std::runtime_error("重复的单例：CountDownManager");
  Instance = this;
  m_removeKeys.reserve(16);
  m_completeKeys.reserve(16);
}

CountDownManager::~CountDownManager() {
  // Only the registered instance clears the pointer, so destroying another object can't unregister
  // it.
  if (Instance == this) Instance = nullptr;
}

// Items, the index map and the pending lists all hold the address of this cached string. Removal
// compares addresses, not text, so one key and type must always yield the same string object.
const std::string& CountDownManager::MapKey(std::string_view key, CountDownType type) {
  return StringCache<CountDownType>::Get(key, type);
}

// The minute offset moves "now" for every countdown, running ones included: raising it by 10 takes
// ten minutes off what each has left.
engine::DateTime CountDownManager::LocalNow() const {
  return engine::Clock::Get().Now().AddMinutes(m_additionalMinutes);
}

engine::DateTime CountDownManager::UtcNow() const {
  return engine::Clock::Get().UtcNow().AddMinutes(m_additionalMinutes);
}

int64_t CountDownManager::NowTicks(CountDownType type) const {
  return type == CountDownType::LocalUTC ? UtcNow().Ticks() : LocalNow().Ticks();
}

// The pointer goes into the list's storage, so adding or removing an item may invalidate it; use
// it before either happens.
CountDownManager::CountDownItem* CountDownManager::Find(const std::string& mapKey) {
  auto it = m_coundDownMaps.find(&mapKey);
  return it == m_coundDownMaps.end() ? nullptr : &m_countDownDatas.values[it->second];
}

const CountDownManager::CountDownItem* CountDownManager::Find(const std::string& mapKey) const {
  auto it = m_coundDownMaps.find(&mapKey);
  return it == m_coundDownMaps.end() ? nullptr : &m_countDownDatas.values[it->second];
}

// Needed after items change position, since the map stores list indices.
void CountDownManager::RebuildMap() {
  m_coundDownMaps.clear();
  for (size_t i = 0; i < m_countDownDatas.values.size(); ++i) {
    m_coundDownMaps.emplace(m_countDownDatas.values[i].mapKey, i);
  }
}

// Reads every item it can. False when anything was unreadable or repeated, so the caller keeps
// the text aside and has the list rewritten.
bool CountDownManager::ReadStored(const std::string& text) {
  // The list nests three levels; a deeper text is damaged, and logging its items would recurse.
  if (engine::JsonNestedDeeperThan(text)) {
    GameDebug::LogError(
        TAG, "stored countdowns nest deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels, not read");
    return false;
  }
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  // The order matters: `root["values"]` is reached only once root is known to be an object holding
  // that member. With exceptions turned off, a syntax error shows up as a discarded value.
  if (root.is_discarded() || !root.is_object() || !root.contains("values") || !root["values"].is_array()) {
    GameDebug::LogError(TAG, "stored countdowns do not parse: " + text);
    return false;
  }
  bool clean = true;
  for (const auto& element : root["values"]) {
    CountDownItem item;
    try {
      if (!element.is_object() || !element.contains("key") || !element.contains("endTime") || !element.contains("type"))
        throw engine::RecordError("needs key, endTime and type");
      engine::FromRecordJson<engine::JsonMode::Engine>(element, item);
      // NowTicks treats whatever is not LocalUTC as local time, so an unknown type has to be
      // stopped here.
      if (item.type != CountDownType::Local && item.type != CountDownType::LocalUTC)
        throw engine::RecordError("unknown type");
      // The remaining span is the end minus now: an end outside the calendar cannot be one.
      if (item.endTime < 0 || item.endTime > engine::DateTime::MaxValue().Ticks())
        throw engine::RecordError("endTime is not a date");
    } catch (const std::exception& e) {
      GameDebug::LogError(TAG, "stored countdown dropped (" + std::string(e.what()) + "): " + element.dump());
      clean = false;
      continue;
    }
    const std::string& mapKey = MapKey(item.key, item.type);
    if (m_coundDownMaps.count(&mapKey)) {
      GameDebug::LogError(TAG, "stored countdown repeated, first kept: " + mapKey);
      clean = false;
      continue;
    }
    // A text and its refresh mark from an earlier run mean nothing on this run's engine clock.
    item.cacheTimeString.clear();
    item.lastChangeTime = 0;
    item.mapKey = &mapKey;
    // Until the first tick the span reads what is left now, not zero ("ended").
    item.timeSpan = engine::TimeSpan(item.endTime - NowTicks(item.type));
    m_countDownDatas.values.push_back(std::move(item));
    // The index is that of the item just pushed, so this must follow the push.
    m_coundDownMaps.emplace(&mapKey, m_countDownDatas.values.size() - 1);
  }
  return clean;
}

// Replaces the whole list but leaves registered callbacks alone, so they may be set before
// loading. Blank text counts as an empty list and is not set aside.
void CountDownManager::Load() {
  m_countDownDatas.values.clear();
  m_coundDownMaps.clear();
  engine::Prefs& prefs = engine::Prefs::Get();
  if (prefs.HasKey(COUNT_DOWN_KKEY)) {
    const std::string text = prefs.GetString(COUNT_DOWN_KKEY);
    if (!KsJson::IsBlank(text) && !ReadStored(text)) {
      prefs.SetString(COUNT_DOWN_BAD_KEY, text);
      ++m_saveRequestCount;  // the next save rewrites the stored list from what was readable
    }
  }
  needInit = false;
}

bool CountDownManager::StartCountDown(std::string_view key, int32_t intervalSecond, CountDownType type) {
  return StartCountDown(key, static_cast<double>(intervalSecond), type);
}

// Starting an existing key and type reuses its item with a new end time. The underscore check
// comes first, so a bad key throws even before loading, when a good one just returns false.
bool CountDownManager::StartCountDown(std::string_view key, double intervalSecond, CountDownType type) {
  if (HasUnderscore(key)) throw std::runtime_error("key can not use '_' !");
  if (needInit) return false;
  const std::string& mapKey = MapKey(key, type);
  CountDownItem* item = Find(mapKey);
  if (!item) {
    m_countDownDatas.values.emplace_back();
    m_coundDownMaps.emplace(&mapKey, m_countDownDatas.values.size() - 1);
    item = &m_countDownDatas.values.back();
  }
  item->key = std::string(key);
  item->type = type;
  item->mapKey = &mapKey;
  const engine::DateTime start = type == CountDownType::LocalUTC ? UtcNow() : LocalNow();
  const engine::DateTime end = start.AddSeconds(intervalSecond);
  item->endTime = end.Ticks();
  // Set here so that a read before the next tick already sees the full interval.
  item->timeSpan = end - start;
  // A restarted countdown must not show the old countdown's text until its refresh mark passes.
  item->cacheTimeString.clear();
  item->lastChangeTime = 0;
  ++m_saveRequestCount;
  return true;
}

// Holds one callback per key and type, the latest replacing the earlier. It needs no running
// countdown and stays registered after completion, so it fires again if the countdown is restarted
// and ends.
void CountDownManager::OnComplete(std::string_view key, CountDownType type, Callback callback) {
  m_onCountDownCompleteMap[&MapKey(key, type)] = std::move(callback);
}

// Only queues the key; the item stays readable until the next Update takes it out of the list.
void CountDownManager::RemoveCountDown(std::string_view key, CountDownType type) {
  m_removeKeys.push_back(&MapKey(key, type));
}

bool CountDownManager::HasCountDown(std::string_view key, CountDownType type) const {
  if (needInit) return false;
  return Find(MapKey(key, type)) != nullptr;
}

// MinValue means there is no such countdown or nothing is loaded yet, which differs from a zero or
// slightly negative span.
engine::TimeSpan CountDownManager::GetCountDownTimeSpan(std::string_view key, CountDownType type) const {
  if (needInit) return engine::TimeSpan::MinValue();
  const CountDownItem* item = Find(MapKey(key, type));
  return item ? item->timeSpan : engine::TimeSpan::MinValue();
}

std::string CountDownManager::GetCountDownStandardStr(std::string_view key, CountDownType type) {
  if (needInit) return kDefaultText;
  CountDownItem* item = Find(MapKey(key, type));
  if (!item) return kDefaultText;
  const float now = EngineTime();
  // The mark may lie in the future, which holds the text until it could change. With 5h 20m 42s
  // left, "5h 20m" is kept for about 42.5 seconds; below one hour the text is rebuilt about every
  // half second.
  if (item->cacheTimeString.empty() || now - item->lastChangeTime > 0.5f) {
    const engine::TimeSpan ts = item->timeSpan;
    std::string text;
    if (ts.TotalDays() >= 1) {
      text = std::to_string(ts.Days()) + "d " + std::to_string(ts.Hours()) + "h";
      // With 2d 3h 15m left the mark is 900 seconds ahead, as the hour shown can't change sooner.
      item->lastChangeTime = now + static_cast<float>(ts.Minutes() * 60);
    } else if (ts.TotalHours() >= 1) {
      text = std::to_string(ts.Hours()) + "h " + std::to_string(ts.Minutes()) + "m";
      item->lastChangeTime = now + static_cast<float>(ts.Seconds());
    } else {
      // Below one hour there is no hour field: 65 seconds reads "01:05".
      AppendTwoDigits(text, ts.Minutes());
      text += ':';
      AppendTwoDigits(text, ts.Seconds());
      item->lastChangeTime = now;
    }
    item->cacheTimeString = std::move(text);
  }
  return item->cacheTimeString;
}

std::string CountDownManager::GetCountDownExtendStr(std::string_view key, CountDownType type) {
  return GetCountDownStandardStr(key, type);
}

std::string CountDownManager::GetCountDownExtendStr(std::string_view key, engine::TimeSpan ts) {
  if (needInit) return kDefaultText;
  // The span counts only when no local countdown has this key; later calls with another span leave
  // the running one as it is. Once it has ended and been removed, the next call starts it anew.
  if (!HasCountDown(key, CountDownType::Local)) StartCountDown(key, ts.TotalSeconds(), CountDownType::Local);
  return GetCountDownStandardStr(key, CountDownType::Local);
}

// Counts to the next local midnight, offset included: 18:30:00 gives 86400 - 66600 = 19800.
// Midnight itself gives 86400, so the result is never 0.
int32_t CountDownManager::TodayTimeRemainingSecond() const {
  const engine::DateTime now = LocalNow();
  return 86400 - now.Hour() * 3600 - now.Minute() * 60 - now.Second();
}

// The order is fixed: refresh spans, run callbacks, remove ended or queued items, then save. Both
// clocks are read once, so all items are judged against the same moment.
void CountDownManager::Update() {
  if (needInit) return;
  const int64_t localNow = LocalNow().Ticks();
  const int64_t utcNow = UtcNow().Ticks();
  for (auto& item : m_countDownDatas.values) {
    item.timeSpan = engine::TimeSpan(item.endTime - (item.type == CountDownType::LocalUTC ? utcNow : localNow));
    // Strictly below zero: a countdown with exactly nothing left ends on a later tick. Keys are
    // collected first because a callback may start a countdown, which can reallocate the list
    // being walked.
    if (item.timeSpan.ticks < 0) m_completeKeys.push_back(item.mapKey);
  }

  if (!m_completeKeys.empty()) {
    // Callbacks may start, remove or re-register countdowns: each runs from its own copy.
    for (size_t i = 0; i < m_completeKeys.size(); ++i) {
      auto it = m_onCountDownCompleteMap.find(m_completeKeys[i]);
      if (it == m_onCountDownCompleteMap.end() || !it->second) continue;
      Callback callback = it->second;
      // A callback that throws a standard exception is logged, and the remaining ones still run.
      try {
        callback();
      } catch (const std::exception& e) {
        GameDebug::LogError(TAG, "completion of " + *m_completeKeys[i] + " failed: " + e.what());
      }
    }
    // An ended countdown goes only if it is still ended: one its callback started again stays.
    for (const std::string* mapKey : m_completeKeys) {
      const CountDownItem* item = Find(*mapKey);
      if (item && item->endTime - (item->type == CountDownType::LocalUTC ? utcNow : localNow) < 0)
        m_removeKeys.push_back(mapKey);
    }
    m_completeKeys.clear();
  }

  if (!m_removeKeys.empty()) {
    auto& values = m_countDownDatas.values;
    size_t out = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      const std::string* mapKey = values[i].mapKey;
      bool removed = false;
      for (const std::string* k : m_removeKeys)
        if (k == mapKey) {
          removed = true;
          break;
        }
      if (removed) continue;
      // Survivors close the gaps in order: with A, B, C and B removed, C moves to slot 1 and the
      // list shrinks to 2. Its index went from 2 to 1, hence the map rebuild.
      if (out != i) values[out] = std::move(values[i]);
      ++out;
    }
    values.resize(out);
    RebuildMap();
    m_removeKeys.clear();
    ++m_saveRequestCount;
  }

  const float now = EngineTime();
  // Requests gather in the counter, so a burst of changes costs one save, with more than a second
  // of engine time between saves.
  if (m_saveRequestCount >= 1 && now - m_saveTime > 1.0f) {
    m_saveRequestCount = 0;
    m_saveTime = now;
    Save();
  }
}

void CountDownManager::Save() {
  engine::Prefs& prefs = engine::Prefs::Get();
  prefs.SetString(COUNT_DOWN_KKEY, KsJson::ToEngineJson(m_countDownDatas));
  // The store writes only when something changed; a countdown must survive the app being killed.
  // The writer thread writes it, folded into any save of the store still waiting.
  const bool ok = prefs.SaveLater();
  // Logged only when saving starts to fail, not on every attempt; a success arms the message
  // again.
  if (!ok && !m_saveFailing) GameDebug::LogError(TAG, "preference store refused the countdown list");
  m_saveFailing = !ok;
}

}  // namespace lk
