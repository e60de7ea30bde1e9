// The energy (hearts) of the player: a static store that generators and boards spend from and
// that refills over time. Two countdowns carry the refill across restarts: "HeartCountdown" ends
// when the next heart arrives, "HeartFullCountdown" when the store is full again; the second is
// the one the offline refill is computed from. "KeyInfiniteEnergy" runs while energy is free.
//
// Sources: hearts from "Buy" or any source starting "Shop_" count as bought, from any source
// containing "Ads" as from adverts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace lk {

class HeartManager {
 public:
  HeartManager() = delete;

  // DB keys.
  static constexpr const char* kHeartCountKey = "HeartCount";
  static constexpr const char* kPerDayUseHeartKey = "PerDayUseHeart";
  static constexpr const char* kNewHeartRuleKey = "IsNewHeartRuleUser";
  static constexpr const char* kWatchAdsTimeKey = "WatchAdsTime";
  static constexpr const char* kAddHeartTimeKey = "AddHeartTime";
  static constexpr const char* kTotalGetKey = "TotalGetHeart";
  static constexpr const char* kTotalUseKey = "TotalUseHeart";
  static constexpr const char* kTotalBuyKey = "TotalBuyHeart";
  static constexpr const char* kTotalAdsKey = "TotalAdsHeart";
  // Countdowns (local time).
  static constexpr const char* kHeartCountdown = "HeartCountdown";
  static constexpr const char* kHeartFullCountdown = "HeartFullCountdown";
  static constexpr const char* kInfiniteEnergy = "KeyInfiniteEnergy";
  // The save's copy of the infinite energy's end (local ticks): written with the board that used
  // the item, it brings the countdown back when the countdown store missed the last change.
  static constexpr const char* kInfiniteEnergyEndKey = "InfiniteEnergyEnd";
  // The most the infinite energy may still have left, in whole seconds: what the items that
  // started it granted, lowered as it runs. The time left is kept under it, so a device clock set
  // back gives no free energy beyond what was paid for.
  static constexpr const char* kInfiniteEnergyLeftKey = "InfiniteEnergyLeft";
  // Remote flag.
  static constexpr const char* kForceNewHeartRuleFlag = "ForceNewHeartRule";
  static constexpr const char* kPerDayFlag = "PerDayAnalyticsStartState";
  static constexpr const char* kAddHeartError = "添加体力必须为正数，要减少体力请调用UseHeart";
  static constexpr double kSaveDelay = 3.0;

  static inline int32_t heartCount = 0;
  static inline int32_t MaxCount = 100;
  // Lifetime totals: gained, spent, bought, from adverts.
  static inline int32_t totalGetHeart = 0;
  static inline int32_t totalUseHeart = 0;
  static inline int32_t totalBuyHeart = 0;
  static inline int32_t totalAdsHeart = 0;
  static inline bool LoadedHeart = false;

  static void AddHeart(int32_t count, std::string_view source, bool refresh);
  static void UseHeart(std::string_view resource, int32_t count, bool refresh);
  static bool CanUseHeart(int32_t count);
  static void LoadHeart();
  static void Save();
  static void Update();
  static void PerDayLogic();
  static int32_t PerDayUseHeart() { return m_perDayUseHeart; }
  static void SetPerDayUseHeart(int32_t value);
  static void StartInfiniteEnergy();
  static bool IsNewHeartRuleUser();
  static void SetIsNewHeartRuleUser(bool value);
  static void RefreshHeart();
  // The maximum: the configured one, raised while the paid battle pass runs.
  static void RefreshMaxCount();

  static std::string GetHeartStr() { return std::to_string(heartCount); }
  static bool IsFullHeart() { return heartCount >= MaxCount; }
  static std::string GetHeartTimeStr();
  static bool HasInfiniteEnergy();
  static std::string GetInfiniteEnergyStr();

  // Everything back to a process that has not loaded (tests).
  static void Reset();

 private:
  static int32_t RecoverSeconds();
  static void MarkChanged();
  // Restarts the full countdown from the count (and the heart under way), arms the reminder.
  static void RestartFullCountdown();
  static void StartNextHeartCountdown();
  static void OnHeartCountdownEnd();
  static void ArmNotification();
  static void RestoreInfiniteEnergy();
  // Holds the running infinite energy's time left under its bound (see kInfiniteEnergyLeftKey).
  static void BoundInfiniteEnergy();

  static inline int32_t m_perDayUseHeart = 0;
  static inline bool m_dirty = false;
  static inline double m_changeTime = 0;
};

}  // namespace lk
