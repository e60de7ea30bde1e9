// What the economy needs of neighbours that live in other folders or are not built yet: the
// player profile, the feature switches, the HUD, the popup queues, activities, the task strip,
// event analytics, the heart notification and the reward popup. Each neighbour registers its
// implementation in `Instance` when it is created; with none registered every call is a no-op
// with a neutral answer (logged where the missing neighbour loses something the player paid for).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "board/config/merge_reward.h"
#include "engine/math.h"

namespace lk {

// The player profile (LocalUser, GlobalVars): merge level, diamonds, the flags and the save.
class IEconomyProfile {
 public:
  static inline IEconomyProfile* Instance = nullptr;
  virtual ~IEconomyProfile() = default;
  virtual int32_t MergeLevel() const = 0;
  virtual int32_t Diamond() const = 0;
  virtual int32_t Coin() const = 0;
  // False, spending nothing, when the player has fewer.
  virtual bool UseDiamond(int32_t count, std::string_view source) = 0;
  virtual bool UseCoin(int32_t count, std::string_view source) = 0;
  virtual void SetUsedInfiniteHeart(bool used) = 0;
  virtual void SaveUserData() = 0;
  // The order index of the player's newest room (the novice gift opens from 2).
  virtual int32_t NewestRoomOrderIndex() const = 0;
  // GlobalVars.PurchaseSource.
  virtual void SetPurchaseSource(std::string_view source) = 0;
};

// ModuleSwitch: whether a feature switch (`BattlePass`, `DailyReward`, ...) is on.
class IModuleSwitch {
 public:
  static inline IModuleSwitch* Instance = nullptr;
  virtual ~IModuleSwitch() = default;
  virtual bool IsActive(std::string_view switchName) = 0;
};

// ShopPopManager.PopWindow: opens the best offer for a shortage; false when it opened nothing.
class IShopPopManager {
 public:
  static inline IShopPopManager* Instance = nullptr;
  virtual ~IShopPopManager() = default;
  virtual bool PopWindow(bool popSub, bool fromBackKey) = 0;
};

// MapPopManager: the map's popup queue.
class IMapPopManager {
 public:
  enum class Priority : int32_t { Low = 0, Normal = 1, High = 2 };
  enum class Place : int32_t { Any = 0, OnlyMap = 1 };
  static inline IMapPopManager* Instance = nullptr;
  virtual ~IMapPopManager() = default;
  virtual void AddPop(std::string_view entry, Priority priority, int32_t order, Place place) = 0;
  virtual void CheckPop() = 0;
};

// ActivityManager: whether an activity ("B001", "F002", "F005") runs and its remaining time.
class IActivityManager {
 public:
  static inline IActivityManager* Instance = nullptr;
  virtual ~IActivityManager() = default;
  virtual bool IsActive(std::string_view activityId) = 0;
  virtual std::string GetCountDownStr(std::string_view activityId) = 0;
};

// HudManager: whether the HUD is shown, and its refresh.
class IHudManager {
 public:
  static inline IHudManager* Instance = nullptr;
  virtual ~IHudManager() = default;
  virtual bool IsShow() const = 0;
  virtual void RefreshData() = 0;
};

// UIMergeTask: the board's task strip and item bar.
class IUIMergeTask {
 public:
  static inline IUIMergeTask* Instance = nullptr;
  virtual ~IUIMergeTask() = default;
  virtual void RefreshEnergyBooster() = 0;
  virtual engine::Vector3 GetBoosterButtonPos() = 0;
  // Whether the main board is the one being played (the strip shows its items then).
  virtual bool IsMainBoardPlaying() const = 0;
  virtual void RefreshTaskItems() = 0;
};

// MergeEventAnalytics: the resource-change and battle-pass progress events.
class IMergeEventAnalytics {
 public:
  static inline IMergeEventAnalytics* Instance = nullptr;
  virtual ~IMergeEventAnalytics() = default;
  // type "Heart", changeType "Add" or "Use".
  virtual void Track_resource_change(std::string_view type, std::string_view changeType, int32_t count,
                                     std::string_view reason, int32_t after) = 0;
  // kind "Normal", "End" or "Buy".
  virtual void Track_bp_progress(std::string_view kind, int32_t level) = 0;
};

// Who arms the hearts-full reminder; NotificationTool.SetHeartMaxMinutes when none is registered.
class IHeartNotification {
 public:
  static inline IHeartNotification* Instance = nullptr;
  virtual ~IHeartNotification() = default;
  virtual void SetHeartMaxMinutes(int32_t minutes) = 0;
};

// GameRewardManager's popup: shows what was just credited.
class IRewardPopup {
 public:
  static inline IRewardPopup* Instance = nullptr;
  virtual ~IRewardPopup() = default;
  virtual void ShowRewardPopup(const MergeRewardList& rewards, std::string_view source) = 0;
};

// UIGameTips: a short toast with a localised text.
class IGameTips {
 public:
  static inline IGameTips* Instance = nullptr;
  virtual ~IGameTips() = default;
  virtual void ShowTips(std::string_view text) = 0;
};

// Shorthands that answer neutrally without a neighbour.
namespace economy {
inline int32_t MergeLevel() { return IEconomyProfile::Instance ? IEconomyProfile::Instance->MergeLevel() : 0; }
inline bool SwitchOn(std::string_view name) { return IModuleSwitch::Instance && IModuleSwitch::Instance->IsActive(name); }
inline bool ActivityOn(std::string_view id) { return IActivityManager::Instance && IActivityManager::Instance->IsActive(id); }
void ResourceChange(std::string_view changeType, int32_t count, std::string_view reason, int32_t after);
// Design event through the hub's GA, when there is one.
void Design(std::string_view name);
void Design(std::string_view name, int32_t value);
// App-analytics event without parameters.
void App(std::string_view name);
void Trace(std::string_view key, const std::map<std::string, std::string>& values);
}  // namespace economy

}  // namespace lk
