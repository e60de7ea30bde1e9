#include "economy/shell_bridge.h"

#include "economy/economy_settings.h"
#include "shell/game_setting_loader.h"

namespace lk {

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
}

}  // namespace lk
