// What the economy needs of neighbours that live in other folders or are not built yet: the
// player profile, the feature switches, the HUD, the popup queues, activities, the task strip,
// event analytics, the heart notification and the reward popup. Each neighbour registers its
// implementation in `Instance` when it is created; with none registered every call is a no-op
// with a neutral answer (logged where the missing neighbour loses something the player paid for).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include "framework/seams.h"

#include "board/config/merge_reward.h"
#include "engine/math.h"

namespace lk {

// The player profile (LocalUser, GlobalVars): merge level, diamonds, the flags and the save.
class IEconomyProfile {
 public:
  virtual ~IEconomyProfile() = default;
  virtual int32_t MergeLevel() const = 0;
  virtual int32_t Diamond() const = 0;
  virtual int32_t Coin() const = 0;
  // False, spending nothing, when the player has fewer.
  virtual bool UseDiamond(int32_t count, std::string_view source) = 0;
  virtual bool UseCoin(int32_t count, std::string_view source) = 0;
  virtual void SetUsedInfiniteHeart(bool used) = 0;
  // False when the save was not written (refused during the tutorial or a data wipe).
  virtual bool SaveUserData() = 0;
  // The order index of the player's newest room (the novice gift opens from 2).
  virtual int32_t NewestRoomOrderIndex() const = 0;
  // GlobalVars.PurchaseSource.
  virtual void SetPurchaseSource(std::string_view source) = 0;
};
LK_SEAM(IEconomyProfile, "player profile");

// ModuleSwitch: whether a feature switch (`BattlePass`, `DailyReward`, ...) is on.
class IModuleSwitch {
 public:
  virtual ~IModuleSwitch() = default;
  virtual bool IsActive(std::string_view switchName) = 0;
};
LK_SEAM(IModuleSwitch, "module switches");

// ShopPopManager.PopWindow: opens the best offer for a shortage; false when it opened nothing.
class IShopPopManager {
 public:
  virtual ~IShopPopManager() = default;
  virtual bool PopWindow(bool popSub, bool fromBackKey) = 0;
};
LK_SEAM(IShopPopManager, "shop popups");

// MapPopManager: the map's popup queue. An entry opens once, when `condition` holds and the screen
// is quiet, by running `pop`; a name already queued is ignored.
class IMapPopManager {
 public:
  enum class Priority : int32_t { Low = 0, Normal = 1, High = 2 };
  enum class Place : int32_t { Any = 0, OnlyMap = 1 };
  virtual ~IMapPopManager() = default;
  virtual void AddPop(std::string_view entry, Priority priority, int32_t order, Place place,
                      std::function<bool()> condition, std::function<void()> pop) = 0;
  virtual void CheckPop() = 0;
};
LK_SEAM(IMapPopManager, "map popup queue");

// ActivityManager: whether an activity ("B001", "F002", "F005") runs and its remaining time.
class IActivityManager {
 public:
  virtual ~IActivityManager() = default;
  virtual bool IsActive(std::string_view activityId) = 0;
  virtual std::string GetCountDownStr(std::string_view activityId) = 0;
};
LK_SEAM(IActivityManager, "activity calendar");

// HudManager: whether the HUD is shown, and its refresh.
class IHudManager {
 public:
  virtual ~IHudManager() = default;
  virtual bool IsShow() const = 0;
  virtual void RefreshData() = 0;
};
LK_SEAM(IHudManager, "map HUD");

// UIMergeTask: the board's task strip and item bar.
class IUIMergeTask {
 public:
  virtual ~IUIMergeTask() = default;
  virtual void RefreshEnergyBooster() = 0;
  virtual engine::Vector3 GetBoosterButtonPos() = 0;
  // Whether the main board is the one being played (the strip shows its items then).
  virtual bool IsMainBoardPlaying() const = 0;
  virtual void RefreshTaskItems() = 0;
  // The strip's piggy-bank card, after the piggy bank changed state or was bought.
  virtual void RefreshPiggyBankBoard() {}
};
LK_SEAM(IUIMergeTask, "task strip");

// MergeEventAnalytics: the resource-change and battle-pass progress events.
class IMergeEventAnalytics {
 public:
  virtual ~IMergeEventAnalytics() = default;
  // type "Heart", changeType "Add" or "Use".
  virtual void Track_resource_change(std::string_view type, std::string_view changeType, int32_t count,
                                     std::string_view reason, int32_t after) = 0;
  // kind "Normal", "End" or "Buy".
  virtual void Track_bp_progress(std::string_view kind, int32_t level) = 0;
  // What the board and the level-up reach through the economy's bridges: the level property and
  // event, the first merges, opened cells and bag slots, the board's free cells and the
  // first-sight trackers of chains, generators and items.
  virtual void SetUser_curr_level(int32_t /*level*/) {}
  virtual void Track_LevelUp(int32_t /*level*/) {}
  virtual void Track_first_merge() {}
  virtual void Track_Unlock_space(int32_t /*spaceNumAfter*/, std::string_view /*spaceId*/) {}
  virtual void Track_Unlock_storage_space(int32_t /*storageSpaceNum*/, std::string_view /*storageSpaceId*/) {}
  virtual void SetUser_cur_space(int32_t /*cells*/) {}
  virtual void SetUser_cur_storage_space(int32_t /*cells*/) {}
  virtual void CheckUnlockChain(int32_t /*groupId*/) {}
  virtual void CheckUnlockContainer(int32_t /*mergeId*/) {}
  virtual void CheckUnlockBook(int32_t /*mergeId*/) {}
};
LK_SEAM(IMergeEventAnalytics, "event analytics");

// Who arms the hearts-full reminder; NotificationTool.SetHeartMaxMinutes when none is registered.
class IHeartNotification {
 public:
  virtual ~IHeartNotification() = default;
  virtual void SetHeartMaxMinutes(int32_t minutes) = 0;
};
LK_SEAM(IHeartNotification, "notifications");

// GameRewardManager's popup: shows what was just credited.
class IRewardPopup {
 public:
  virtual ~IRewardPopup() = default;
  virtual void ShowRewardPopup(const MergeRewardList& rewards, std::string_view source) = 0;
};
LK_SEAM(IRewardPopup, "reward pipeline");

// UIGameTips: a short toast with a localised text.
class IGameTips {
 public:
  virtual ~IGameTips() = default;
  virtual void ShowTips(std::string_view text) = 0;
};
LK_SEAM(IGameTips, "shell toasts");

// UIMessageBox: a finished title and text over one OK button that only closes the box.
class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  virtual void ShowMessage(std::string_view title, std::string_view tips) = 0;
};
LK_SEAM(IMessageBox, "shell message box");

// Shorthands that answer neutrally without a neighbour.
namespace economy {
inline int32_t MergeLevel() { return Seam<IEconomyProfile>::Find() ? Seam<IEconomyProfile>::Find()->MergeLevel() : 0; }
inline bool SwitchOn(std::string_view name) {
  return Seam<IModuleSwitch>::Find() && Seam<IModuleSwitch>::Find()->IsActive(name);
}
inline bool ActivityOn(std::string_view id) {
  return Seam<IActivityManager>::Find() && Seam<IActivityManager>::Find()->IsActive(id);
}
void ResourceChange(std::string_view changeType, int32_t count, std::string_view reason, int32_t after);
// Design event through the hub's GA, when there is one.
void Design(std::string_view name);
void Design(std::string_view name, int32_t value);
// App-analytics event without parameters.
void App(std::string_view name);
void Trace(std::string_view key, const std::map<std::string, std::string>& values);
}  // namespace economy

}  // namespace lk
