// Loads the game's 35 feature records, in a fixed order, when the data bundle has loaded.
// Twenty-four of them are classes of features above the shell: the board's tunable numbers, item
// sort lists and bubble rules, the twelve records of the energy, shop and offers, the home's
// room configuration and room-completion rewards, the calendar's, the hat lottery's, the task
// daily reward's, the dialogs', the timed merge's and the analytics' two. Those features hand the loader one load
// function per record (RegisterExternal) before the records are loaded.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "framework/ks_setting.h"

namespace lk {

class GameSettingLoader {
 public:
  static constexpr std::array<std::string_view, 28> kExternalRecords = {
      "BattlePassSettingData",     "EnergyGiftSettingData",
      "FlashSalesSettingData",     "PiggyBankSettingData",
      "StartGiftSettingData",      "WeeklyGiftSettingData",
      "DiscountSettingData",       "HeartConfig",
      "InfiniteRewardSettingData", "MergeBaseSettingData",
      "MergeItemSortSettingData",  "NewBubbleSettingData",
      "ShopSettingData",           "SubscriptionConfig",
      "EnergyBoosterSettingData",  "BuildProgressRewardSetting",
      "RoomProjectSettingData",    "RewardCalenderSettingData",
      "DialogSettingData",         "TimeMergeSettingData",
      "EventAnalyticsSettingData", "ABTestSettingData",
      "HatLotterySettingData",     "TaskDailyRewardSettingData",
      "WeekChallengeSettingData",  "RankingSettingData",
      "RankingServerSettingData",  "MergeRaceSettingData"};

  // Every record name in load order.
  static const std::array<std::string_view, 35>& LoadOrder();
  static bool IsExternal(std::string_view recordName);

  // Loads each record into its class's Instance. A record that is missing or does not read is
  // logged by name and its defaults stand in; an external record without a registered loader is
  // logged and left unloaded.
  static void LoadSettingData();

  // Sets (or, with an empty function, clears) the load function of one of kExternalRecords; false
  // for any other name.
  static bool RegisterExternal(std::string_view recordName, std::function<void()> load);
  // The usual load function: T::Instance from its text asset.
  template <typename T>
  static bool RegisterExternal() {
    return RegisterExternal(KsSetting::ClassName<T>(), [] { T::Instance = KsSetting::RuntimeLoadOrDefaults<T>(); });
  }
  static void ClearExternal();
};

}  // namespace lk
