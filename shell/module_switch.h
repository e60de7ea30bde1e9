// The feature switches. Each switch has a default state in the record and can be overridden by
// the remote flag "CloudSwitch" + its key; the value is read once per process and then kept, so
// a remote change takes effect at the next start. Only the remote value 1 means on.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

class ModuleSwitch : public KsSetting {
 public:
  static constexpr std::string_view kFlagPrefix = "CloudSwitch";

  class SwitchItem {
   public:
    std::string cloudKey;  // suffix of the remote flag; empty means off
    bool state = false;    // the value when no remote flag is set
    // -1 until the first read, then the value read.
    int32_t m_active = -1;

    bool IsActive();
    LK_JSON_FIELDS(SwitchItem, cloudKey, state)
  };

  static inline std::shared_ptr<ModuleSwitch> Instance;

  SwitchItem Ads;
  SwitchItem Subscription;
  SwitchItem RateUs;
  SwitchItem GoldRate;
  SwitchItem FBLogin;
  SwitchItem IDFATips;
  SwitchItem DailyReward;
  SwitchItem HotAirBalloon;
  SwitchItem InfiniteReward;
  SwitchItem HatLottery;
  SwitchItem BattlePass;
  SwitchItem EnergyBooster;
  SwitchItem EnergyBoost;
  SwitchItem SpContainerTask;
  SwitchItem LoopSpContainer;
  SwitchItem WeeklyGift;
  SwitchItem ExtraStar;
  SwitchItem MergeRace;
  SwitchItem WeekChallenge;
  SwitchItem EventAnalytics;
  SwitchItem EventAnalyticsOptimize;
  SwitchItem NewBubbleGenerate;
  SwitchItem TaxCoin;
  SwitchItem Mail;
  SwitchItem Dialog;
  SwitchItem ManualReward;
  SwitchItem ContainerStore;
  SwitchItem NewValueConfig;
  SwitchItem DanceParty;
  SwitchItem RewardCalender;
  SwitchItem Ranking;
  SwitchItem TaskDailyReward;

  LK_JSON_FIELDS(ModuleSwitch, Ads, Subscription, RateUs, GoldRate, FBLogin, IDFATips, DailyReward, HotAirBalloon,
                 InfiniteReward, HatLottery, BattlePass, EnergyBooster, EnergyBoost, SpContainerTask, LoopSpContainer,
                 WeeklyGift, ExtraStar, MergeRace, WeekChallenge, EventAnalytics, EventAnalyticsOptimize,
                 NewBubbleGenerate, TaxCoin, Mail, Dialog, ManualReward, ContainerStore, NewValueConfig, DanceParty,
                 RewardCalender, Ranking, TaskDailyReward)

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  // The switch's value when the record is loaded; off before that (nothing has been configured).
  static bool IsOn(SwitchItem ModuleSwitch::*item) { return Instance && ((*Instance).*item).IsActive(); }
};

}  // namespace lk
