#include "economy/shell_bridge.h"

#include <utility>

#include "economy/economy_seams.h"
#include "economy/economy_settings.h"
#include "economy/heart_manager.h"
#include "shell/game_setting_loader.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "shell/shell_seams.h"

namespace lk {
namespace {

class ProfileForEconomy : public IEconomyProfile {
 public:
  int32_t MergeLevel() const override { return LocalUser::Current->MergeLevel; }
  int32_t Diamond() const override { return LocalUser::Current->Diamond; }
  int32_t Coin() const override { return LocalUser::Current->Coins; }
  bool UseDiamond(int32_t count, std::string_view source) override {
    return LocalUser::Current->UseDiamond(count, source);
  }
  bool UseCoin(int32_t count, std::string_view source) override { return LocalUser::Current->UseCoin(count, source); }
  void SetUsedInfiniteHeart(bool used) override { LocalUser::Current->SetUsedInfiniteHeart(used); }
  void SaveUserData() override { LocalUser::Current->SaveUserData(); }
  int32_t NewestRoomOrderIndex() const override { return LocalUser::Current->AvailableRoomIndex; }
  void SetPurchaseSource(std::string_view source) override { GlobalVars::PurchaseSource = std::string(source); }
};

class SwitchesForEconomy : public IModuleSwitch {
 public:
  bool IsActive(std::string_view name) override {
    using S = ModuleSwitch;
    static constexpr std::pair<std::string_view, S::SwitchItem S::*> kSwitches[] = {
        {"DailyReward", &S::DailyReward}, {"InfiniteReward", &S::InfiniteReward}, {"BattlePass", &S::BattlePass},
        {"EnergyBooster", &S::EnergyBooster}, {"WeeklyGift", &S::WeeklyGift}, {"Subscription", &S::Subscription},
        {"EnergyBoost", &S::EnergyBoost}, {"Ads", &S::Ads}};
    for (const auto& [n, item] : kSwitches)
      if (n == name) return ModuleSwitch::IsOn(item);
    return false;
  }
};

class HeartsForShell : public IHeartStore {
 public:
  void Save() override { HeartManager::Save(); }
  void SetIsNewHeartRuleUser(bool value) override { HeartManager::SetIsNewHeartRuleUser(value); }
};

}  // namespace

void RegisterEconomyWithShell() {
  GameSettingLoader::RegisterExternal<BattlePassSettingData>();
  GameSettingLoader::RegisterExternal<EnergyGiftSettingData>();
  GameSettingLoader::RegisterExternal<FlashSalesSettingData>();
  GameSettingLoader::RegisterExternal<PiggyBankSettingData>();
  GameSettingLoader::RegisterExternal<StartGiftSettingData>();
  GameSettingLoader::RegisterExternal<WeeklyGiftSettingData>();
  GameSettingLoader::RegisterExternal<DiscountSettingData>();
  GameSettingLoader::RegisterExternal<HeartConfig>();
  GameSettingLoader::RegisterExternal<InfiniteRewardSettingData>();
  GameSettingLoader::RegisterExternal<ShopSettingData>();
  GameSettingLoader::RegisterExternal<SubscriptionConfig>();
  GameSettingLoader::RegisterExternal<EnergyBoosterSettingData>();

  static ProfileForEconomy profile;
  static SwitchesForEconomy switches;
  static HeartsForShell hearts;
  IEconomyProfile::Instance = &profile;
  IModuleSwitch::Instance = &switches;
  ShellSeams::Hearts = &hearts;
}

}  // namespace lk
