// Once-a-day markers, the count of today's completed ad shows and the reminder-dot holder.
//
// PerDayLogicManager counts local calendar days from 1 January 2000 (day 0): a flag set today reads
// as done until the local date moves on, including past midnight within one run, and a clock set
// back keeps it done. The markers are saved under "PerDayItems" after every change.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lk {

class PerDayLogicManager {
 public:
  static constexpr const char* kTag = "PerDayLogicManager";
  static constexpr const char* kKey = "PerDayItems";
  using PerDayItems = std::map<std::string, int32_t, std::less<>>;

  PerDayLogicManager() = delete;
  static int32_t GetToday();
  static bool IsTodayExcuted(std::string_view flag);
  static void SetTodayExcute(std::string_view flag);
  static void ClearTodayExcute(std::string_view flag);
  // The stored markers; an absent, blank or unreadable text gives none.
  static PerDayItems Load();
  static void Save();
  // Forget what was loaded (tests, a restored save).
  static void Reset() { _perDayItems.reset(); }

 private:
  static PerDayItems& perDayItems();
  static inline std::optional<PerDayItems> _perDayItems;
};

class AdsUnlockManager {
 public:
  static constexpr const char* kCountKey = "AdsUnlockManagerAdsCount";
  static constexpr const char* kDailyFlag = "AdsUnlockManager";

  AdsUnlockManager() = delete;
  // Counts every completed ad show from now on and starts today's count on a new day.
  static void Init();
  static void CheckPerDayLogic();
  static void OnCompleteShowAds();
  static int32_t GetAdsCountToday();
  // This build never sees an operating-system limit on ad tracking.
  static bool IsIOSLATLimited() { return false; }
  static void Reset() { s_subscribed = false; }

 private:
  static inline bool s_subscribed = false;
};

// Holder of the reminder-dot service; it has no state in this build. The first object made is
// the instance, later ones are ignored.
class RemindDotManager {
 public:
  RemindDotManager();
  ~RemindDotManager();
  RemindDotManager(const RemindDotManager&) = delete;
  RemindDotManager& operator=(const RemindDotManager&) = delete;
  static RemindDotManager* Instance() { return instance; }

 private:
  static inline RemindDotManager* instance = nullptr;
};

}  // namespace lk
