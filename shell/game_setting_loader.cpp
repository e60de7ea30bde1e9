/*
 * Fills the game's settings records one after another and keeps the load functions that features
 * supply for their own records. RegisterExternal puts those functions into a process-wide map, and
 * LoadSettingData later runs a hand-written sequence: some records load directly by class, the
 * others go through the map by name. Registration therefore has to come before LoadSettingData. A
 * record whose function is absent or throws a std::exception is logged, and the sequence goes on
 * with the next.
 */
#include "shell/game_setting_loader.h"

#include <map>

#include "framework/game_debug.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"

namespace lk {
namespace {

// A function-local static is built at its first use, so registration works even while other static
// objects are still being constructed. std::less<> lets find take a string_view without building a
// std::string.
std::map<std::string, std::function<void()>, std::less<>>& External() {
  static std::map<std::string, std::function<void()>, std::less<>> loaders;
  return loaders;
}

// Assigns the result over T::Instance, so loading again replaces the earlier record and does not
// merge into it.
template <typename T>
void Load() {
  T::Instance = KsSetting::RuntimeLoadOrDefaults<T>();
}

void LoadExternal(std::string_view name) {
  auto& loaders = External();
  auto it = loaders.find(name);
  // An entry can exist and still hold an empty function, because RegisterExternal stores what it
  // is given. Calling it would throw std::bad_function_call, so it counts as not registered.
  if (it == loaders.end() || !it->second) {
    GameDebug::LogError("GameSettingLoader",
                        "No loader is registered for " + std::string(name) + "; it stays unloaded");
    return;
  }
  // A feature's own loader that throws still leaves the game running, with the record named.
  try {
    it->second();
  } catch (const std::exception& e) {
    KsSetting::ReportUnreadable(name, e.what());
  }
}

}  // namespace

const std::array<std::string_view, 35>& GameSettingLoader::LoadOrder() {
  // LoadSettingData repeats this order by hand and nothing here checks one against the other: a
  // new record needs a name here, a call there and a larger array size. With the size raised but
  // no name added, the last element would be an empty name. LarkespireApp::InitGameBundleManager
  // also takes its read-ahead texts from this list.
  static constexpr std::array<std::string_view, 35> order = {"BattlePassSettingData",
                                                             "EnergyGiftSettingData",
                                                             "FlashSalesSettingData",
                                                             "HatLotterySettingData",
                                                             "NewInfiniteTaskSettingData",
                                                             "PiggyBankSettingData",
                                                             "SpContainerSettingData",
                                                             "StartGiftSettingData",
                                                             "SubTaskSettingData",
                                                             "WeekChallengeSettingData",
                                                             "WeeklyGiftSettingData",
                                                             "TimeMergeSettingData",
                                                             "BuildProgressRewardSetting",
                                                             "DialogSettingData",
                                                             "DiscountSettingData",
                                                             "HeartConfig",
                                                             "HotAirBloonSettingData",
                                                             "InfiniteRewardSettingData",
                                                             "MergeBaseSettingData",
                                                             "MergeItemSortSettingData",
                                                             "MergeRaceSettingData",
                                                             "ModuleSwitch",
                                                             "NewBubbleSettingData",
                                                             "RoomProjectSettingData",
                                                             "ShopSettingData",
                                                             "SubGameSettingData",
                                                             "SubscriptionConfig",
                                                             "EventAnalyticsSettingData",
                                                             "ABTestSettingData",
                                                             "ChainSettingData",
                                                             "EnergyBoosterSettingData",
                                                             "RewardCalenderSettingData",
                                                             "RankingSettingData",
                                                             "RankingServerSettingData",
                                                             "TaskDailyRewardSettingData"};
  return order;
}

// The match is exact, including case, over a short array.
bool GameSettingLoader::IsExternal(std::string_view recordName) {
  for (auto n : kExternalRecords)
    if (n == recordName) return true;
  return false;
}

void GameSettingLoader::LoadSettingData() {
  LoadExternal("BattlePassSettingData");
  LoadExternal("EnergyGiftSettingData");
  LoadExternal("FlashSalesSettingData");
  LoadExternal("HatLotterySettingData");
  Load<NewInfiniteTaskSettingData>();
  LoadExternal("PiggyBankSettingData");
  Load<SpContainerSettingData>();
  LoadExternal("StartGiftSettingData");
  Load<SubTaskSettingData>();
  LoadExternal("WeekChallengeSettingData");
  LoadExternal("WeeklyGiftSettingData");
  LoadExternal("TimeMergeSettingData");
  LoadExternal("BuildProgressRewardSetting");
  LoadExternal("DialogSettingData");
  LoadExternal("DiscountSettingData");
  LoadExternal("HeartConfig");
  // This record has a Load of its own because it combines the bundled text with a remote one and
  // can switch the feature off when neither serves.
  HotAirBloonSettingData::Load();
  LoadExternal("InfiniteRewardSettingData");
  LoadExternal("MergeBaseSettingData");
  LoadExternal("MergeItemSortSettingData");
  LoadExternal("MergeRaceSettingData");
  // Load functions called above this line run before ModuleSwitch is read, so they cannot depend
  // on the values loaded here.
  Load<ModuleSwitch>();
  LoadExternal("NewBubbleSettingData");
  LoadExternal("RoomProjectSettingData");
  LoadExternal("ShopSettingData");
  Load<SubGameSettingData>();
  LoadExternal("SubscriptionConfig");
  LoadExternal("EventAnalyticsSettingData");
  LoadExternal("ABTestSettingData");
  Load<ChainSettingData>();
  LoadExternal("EnergyBoosterSettingData");
  LoadExternal("RewardCalenderSettingData");
  LoadExternal("RankingSettingData");
  LoadExternal("RankingServerSettingData");
  LoadExternal("TaskDailyRewardSettingData");
}

bool GameSettingLoader::RegisterExternal(std::string_view recordName, std::function<void()> load) {
  if (!IsExternal(recordName)) return false;
  // operator[] creates or overwrites the entry, so the last registration for a name wins. An empty
  // function is stored too and returns true; the next load then logs the record as having no
  // loader.
  External()[std::string(recordName)] = std::move(load);
  return true;
}

void GameSettingLoader::ClearExternal() { External().clear(); }

}  // namespace lk
