/*
 * Remembers by name which steps were done on which day, and keeps a count of ad shows on top of
 * that. The markers live in one static map that is read from DB on first use; setting or clearing
 * a marker writes the whole map back. AdsUnlockManager uses a marker of its own to notice a new
 * day and drop its stored count, and Init both subscribes to the shows and makes that check.
 */
#include "hud/per_day_logic_manager.h"

#include <nlohmann/json.hpp>

#include "framework/db.h"
#include "framework/game_debug.h"
#include "hud/pop_seams.h"
#include "shell/global_vars.h"

namespace lk {

int32_t PerDayLogicManager::GetToday() {
  static const engine::DateTime kDayZero(2000, 1, 1);
  return (GlobalVars::TimeNow() - kDayZero).Days();
}

PerDayLogicManager::PerDayItems& PerDayLogicManager::perDayItems() {
  if (!_perDayItems) _perDayItems = Load();
  return *_perDayItems;
}

bool PerDayLogicManager::IsTodayExcuted(std::string_view flag) {
  const PerDayItems& items = perDayItems();
  auto it = items.find(flag);
  // A flag set on day 9000 reads as done while GetToday() is 9000 or less, and as not done from
  // 9001 on.
  return it != items.end() && it->second >= GetToday();
}

void PerDayLogicManager::SetTodayExcute(std::string_view flag) {
  PerDayItems& items = perDayItems();
  auto it = items.find(flag);
  if (it == items.end())
    items.emplace(std::string(flag), GetToday());
  else
    it->second = GetToday();
  Save();
}

void PerDayLogicManager::ClearTodayExcute(std::string_view flag) {
  PerDayItems& items = perDayItems();
  auto it = items.find(flag);
  // An unknown flag leaves the map as it is, so nothing is written.
  if (it == items.end()) return;
  items.erase(it);
  Save();
}

PerDayLogicManager::PerDayItems PerDayLogicManager::Load() {
  PerDayItems items;
  const std::string text = DB::GetString(kKey);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return items;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  // Keys and values are parallel arrays matched by position, hence the equal-size check. The parse
  // call is told not to throw, so broken text arrives here as a discarded value.
  bool ok = !doc.is_discarded() && doc.is_object() && doc.contains("keys") && doc.contains("values") &&
            doc["keys"].is_array() && doc["values"].is_array() && doc["keys"].size() == doc["values"].size();
  if (ok) {
    const nlohmann::json& keys = doc["keys"];
    const nlohmann::json& values = doc["values"];
    for (size_t i = 0; ok && i < keys.size(); ++i) {
      // One bad entry ends the loop, and the entries read before it are dropped too: the result is
      // complete or empty.
      if (!keys[i].is_string() || !values[i].is_number_integer())
        ok = false;
      else
        items[keys[i].get<std::string>()] = static_cast<int32_t>(values[i].get<int64_t>());
    }
  }
  if (!ok) {
    GameDebug::LogError(kTag, std::string(kKey) + " is not readable; every daily step counts as not done today");
    items.clear();
  }
  return items;
}

void PerDayLogicManager::Save() {
  nlohmann::json keys = nlohmann::json::array(), values = nlohmann::json::array();
  for (const auto& [k, v] : perDayItems()) {
    keys.push_back(k);
    values.push_back(v);
  }
  DB::SetString(kKey, nlohmann::json{{"keys", keys}, {"values", values}}.dump());
}

void AdsUnlockManager::Init() {
  // Without an ad service the flag stays false, so a later Init tries again; while it is set, no
  // second subscription can count a show twice.
  if (!s_subscribed) {
    if (IPopAds* ads = Seam<IPopAds>::Find()) {
      ads->SubscribeCompletedShows([] { OnCompleteShowAds(); });
      s_subscribed = true;
    }
  }
  CheckPerDayLogic();
}

void AdsUnlockManager::CheckPerDayLogic() {
  if (PerDayLogicManager::IsTodayExcuted(kDailyFlag)) return;
  PerDayLogicManager::SetTodayExcute(kDailyFlag);
  // The first check of a day deletes the count, so the next show makes it 1; later checks that day
  // return above.
  DB::DeleteKey(kCountKey);
}

void AdsUnlockManager::OnCompleteShowAds() { DB::SetInt(kCountKey, DB::GetInt(kCountKey, 0) + 1); }

int32_t AdsUnlockManager::GetAdsCountToday() { return DB::GetInt(kCountKey, 0); }

RemindDotManager::RemindDotManager() {
  if (!instance) instance = this;
}

RemindDotManager::~RemindDotManager() {
  // Destroying an ignored later object must leave the real instance in place.
  if (instance == this) instance = nullptr;
}

}  // namespace lk
