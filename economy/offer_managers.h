// The shop's offers besides the battle pass and the piggy bank: the daily deals, the flash
// sales, the energy, starter and weekly gifts, the energy booster and the infinite reward ladder.
// Each daily reset clears only its own keys.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "economy/economy_settings.h"
#include "engine/json_record.h"

namespace lk {

// What a paid offer does beyond its goods, by product.
class OfferManagers {
 public:
  static void OnProductBought(std::string_view productId);
};

class DailyRewardManager {
 public:
  static constexpr const char* kFreeRewardKey = "GetDailyRewardA";
  static constexpr const char* kFreeEnergyKey = "GetDailyRewardB";
  static constexpr const char* kAdsEnergyPoint = "DailyReward";
  static constexpr const char* kAdsPackPoint = "DailyRewardPack";
  static constexpr const char* kSource = "DailyReward";

  static bool IsActive();
  static bool CanGetFreeEnergy();
  static bool CanGetFreeReward();
  static bool CanGetAdsEnergy();
  static bool CanGetAdsPack();
  static int32_t GetRedDotCount();
  static void PreDayLogic();
  // The deals themselves; false when not available now.
  static bool GetFreeEnergy();
  static bool GetFreeReward();
  static bool WatchAdsEnergy();
  static bool WatchAdsPack();
};

struct FlashSaleData {
  int32_t item = 0;  // merge id; 0 for an empty slot
  int32_t cost = 0;
  int32_t count = 0;  // purchases left
  LK_JSON_FIELDS(FlashSaleData, item, cost, count)
};
struct FlashSales {
  std::vector<FlashSaleData> slots;  // 6
  int64_t endTime = 0;               // local ticks of the next refresh
  LK_JSON_FIELDS(FlashSales, slots, endTime)
  const FlashSaleData* GetSaleData(int32_t index) const;
};

class FlashSalesManager {
 public:
  using SaleData = FlashSaleData;
  using Sales = FlashSales;
  static constexpr int32_t kSlots = 6;
  static constexpr const char* kDataKey = "FsUserDataKey";
  static constexpr const char* kTotalKey = "TotalFlashSales";
  static constexpr const char* kRefreshCountdown = "FlashSalesRefresh";
  static constexpr const char* kRefreshAdsPoint = "FlashSaleRefresh";

  static inline bool inited = false;
  static inline Sales currentSales;

  static void Init();
  static bool IsActive();
  static int32_t GetCanBuyCount(int32_t index);
  static bool HasCollectItem(int32_t id);
  static bool HasCollectSubItem(int32_t id);
  static int32_t GetSaleItemCost(int32_t id);
  static MergeReward::RewardType GetSaleItemCostType(int32_t id);
  static void OnBuyId(int32_t id);
  // New offers now (the countdown's end, the refresh advert).
  static void Refresh();
  static void Reset();

 private:
  static int32_t SlotOf(int32_t id);
  static void Roll();
  static void Save();
  static void StartCountdown();
};

class EnergyGiftManager {
 public:
  static constexpr const char* kCountKey = "EnergyGiftCount";
  static constexpr const char* kDayCountdown = "EnergyGiftDay";
  static bool CanBuy();
  static std::string GetTimeStr();
  // Once a second from the map state: a new day of the year while running starts the count anew.
  static void OnUpdate();
  static void PredayLogic();
  static void OnBought();
  static void Reset() { m_day = -1; }

 private:
  static inline int32_t m_day = -1;
};

class StartGiftManager {
 public:
  static constexpr const char* kClosedKey = "StartGiftClosed";
  static constexpr const char* kPopTipKey = "StartGift_PopTip";
  static constexpr const char* kEndKey = "StartGiftInTime";
  static constexpr const char* kCountdown = "StartGiftTime";

  static bool Closed();
  static bool IsActive();
  static bool CanBuy();
  static std::string GetTimeStr();
  static bool PopedToday();
  static void SetPopedToday();
  static void PredayLogic();
  static void StartCountDown();
  static void Close();
  static void Reset() {
    m_closed.reset();
    m_closing = false;
  }

 private:
  static inline std::optional<bool> m_closed;
  static inline bool m_closing = false;
};

class WeeklyGiftManager {
 public:
  static constexpr const char* kPopTipKey = "WeeklyGift_PopTip";
  static constexpr const char* kBoughtKey = "WeeklyGift_BoughtToday";
  static constexpr const char* kDailyFlag = "RefreshedWeeklyToday";
  static constexpr const char* kCountdown = "WeeklyGiftTime";

  static inline WeeklyGiftManager* Instance = nullptr;
  WeeklyGiftManager();
  ~WeeklyGiftManager();
  WeeklyGiftManager(const WeeklyGiftManager&) = delete;
  WeeklyGiftManager& operator=(const WeeklyGiftManager&) = delete;

  static bool IsOpenAble();
  static bool IsActive() { return IsOpenAble(); }
  static std::string GetTimeStr();
  static bool NeedPopWindow();
  static void PopWindow(bool popSub);

  bool BoughtToday() const;
  // Today's gift; none without a record.
  const WeeklyGiftSettingData::Gift* TodayGift() const;
  void OnUpdate();
  void PerDayLogic();
  void OnBought();

 private:
  void PickGift();
  int32_t m_giftIndex = -1;
  int64_t m_endTime = 0;
  double m_lastTick = -1;
};

class EnergyBoosterManager {
 public:
  static constexpr const char* kOpenKey = "EnergyBoosterOpened";
  static constexpr const char* kSwitchKey = "EnergyBoosterOn";
  static constexpr const char* kPopedKey = "EnergyBooster_PopTip";
  static constexpr const char* kHelpPop = "PopEnergyBoosterHelp";

  static inline EnergyBoosterManager* Instance = nullptr;
  EnergyBoosterManager();
  ~EnergyBoosterManager();
  EnergyBoosterManager(const EnergyBoosterManager&) = delete;
  EnergyBoosterManager& operator=(const EnergyBoosterManager&) = delete;
  void Unload();

  static bool IsActive();
  static void DetectActive();
  static bool IsOpenAble();
  bool IsBoosterOpen() const { return IsActive() && m_boosterOn; }
  void SetBoosterOpen(bool on);
  int32_t GetEnergy() const;
  int32_t GetMergeLevel(int32_t groupId, int32_t level) const;
  bool NeedPopWindow() const;
  void SetPoped();
  void PerDayLogic();
  static void Reset() { m_active.reset(); }

 private:
  static inline std::optional<bool> m_active;
  bool m_boosterOn = false;
  bool m_popedToday = false;
};

class InfiniteRewardManager {
 public:
  static constexpr const char* kActivityId = "F002";
  static constexpr const char* kSwitch = "InfiniteReward";
  static constexpr const char* kAnalyticsKey = "HasAnalyticsOpen_InfiniteReward";
  static constexpr const char* kGotKey = "InfiniteRewardGot";
  static constexpr const char* kWatchedKey = "InfiniteRewardWatched";
  static constexpr const char* kPopedKey = "InfiniteRewardPoped";
  static constexpr const char* kCountdown = "InfiniteRewardTime";
  static constexpr const char* kAdsPoint = "InfiniteReward";
  static constexpr const char* kSource = "InfiniteReward";

  static inline InfiniteRewardManager* Instance = nullptr;
  InfiniteRewardManager();
  ~InfiniteRewardManager();
  InfiniteRewardManager(const InfiniteRewardManager&) = delete;
  InfiniteRewardManager& operator=(const InfiniteRewardManager&) = delete;

  std::vector<InfiniteRewardSettingData::Step> rewardList;

  static bool IsOpenAble();
  static bool IsActive() { return IsOpenAble(); }
  bool FreeReward() const;
  bool WatchedAdsToday() const;
  bool PopedToday() const;
  void SetPoped();
  // The next step to take (wrapping round the ladder).
  int32_t CurrentStep() const;
  // Takes the next step: a free one at once, an advert one when the advert completed, a paid one
  // through the shop. False when nothing started.
  bool TakeStep();
  void OnPaidStep();
  std::string GetCountDown();
  void OnUpdate();
  void PerDayLogic();

 private:
  void Init();
  void Grant(const InfiniteRewardSettingData::Step& step);
  void TraceStart();
};

}  // namespace lk
