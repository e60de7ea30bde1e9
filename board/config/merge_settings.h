// The board's tunable numbers and the section lists of the item collection book, each read once
// from the text asset named after its class (a remote flag of the same name may replace it).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

class MergeBaseSettingData : public KsSetting {
 public:
  static inline std::shared_ptr<MergeBaseSettingData> Instance;

  int32_t DefaultMoney = 1000;
  int32_t DefaultCoin = 1000;
  int32_t DefaultStar = 1;
  int32_t StarToExp = 5;
  int32_t SkipConfig = 50;  // seconds bought per diamond
  int32_t maxRoomCount = 0;
  int32_t bubbleExistTime = 0;
  int32_t bubbleInitialProbability = 0;
  int32_t bubbleProbabilityStep = 0;
  int32_t canWatchBubbleCost = 0;
  int32_t OpenRateUsLevel = 0;
  int32_t OpenDailyRewardLevel = 0;
  std::vector<int32_t> refillItemConfig;
  std::vector<int32_t> copyCamConfig;
  int32_t infiniteEnergyDuration = 0;
  int32_t magicHatDuration = 0;
  int32_t AdsReduceCD = 20;  // minutes per watched ad
  float bubbleTime = 1.0f;
  float bubbleTimeSubGame = 0.25f;
  float canWatchBubbleCostSubGame = 128.0f;
  float purchaseDely = 0.0f;
  std::string requestContent;
  std::vector<int32_t> ftueRoomGoldConfig;
  std::vector<std::string> remoteBundle;
  int32_t FreeCdChance = 3;
  int32_t secondConfirmValue = 100;

  LK_JSON_FIELDS(MergeBaseSettingData, DefaultMoney, DefaultCoin, DefaultStar, StarToExp, SkipConfig, maxRoomCount,
                 bubbleExistTime, bubbleInitialProbability, bubbleProbabilityStep, canWatchBubbleCost, OpenRateUsLevel,
                 OpenDailyRewardLevel, refillItemConfig, copyCamConfig, infiniteEnergyDuration, magicHatDuration,
                 AdsReduceCD, bubbleTime, bubbleTimeSubGame, canWatchBubbleCostSubGame, purchaseDely, requestContent,
                 ftueRoomGoldConfig, remoteBundle, FreeCdChance, secondConfirmValue)

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  // The loaded record, or a record of defaults before it is loaded.
  static const MergeBaseSettingData& Current();
};

class MergeItemSortSettingData : public KsSetting {
 public:
  static inline std::shared_ptr<MergeItemSortSettingData> Instance;

  // An empty list stands for the manager's own group list of that kind.
  std::vector<int32_t> container;
  std::vector<int32_t> item;
  std::vector<int32_t> gift;
  std::vector<int32_t> booster;

  LK_JSON_FIELDS(MergeItemSortSettingData, container, item, gift, booster)

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }
};

}  // namespace lk
