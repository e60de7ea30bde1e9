// The seasonal ranking's two settings records: the seasons with their point thresholds, ranked
// places and rewards ("RankingSettingData"), and the season dates the server schedules
// ("RankingServerSettingData"). Both are read from their text asset with its remote override.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/datetime.h"
#include "framework/ks_setting.h"

namespace lk {

class RankingSettingData : public KsSetting {
 public:
  static inline std::shared_ptr<RankingSettingData> Instance;
  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  struct RankingReward {
    int32_t lowestRankingCount = 0;  // the last rank of the bracket
    std::string rewardIcon;          // the box drawn beside the bracket's ranks
    MergeRewards rewardDatas;
    LK_JSON_FIELDS(RankingReward, lowestRankingCount, rewardIcon, rewardDatas)
  };
  struct RewardDataConfig {
    // Entry i is due when progress level i + 1 is reached, in every season.
    std::vector<MergeRewards> progressRewardData;
    std::vector<RankingReward> RankRewardData;
    LK_JSON_FIELDS(RewardDataConfig, progressRewardData, RankRewardData)
  };
  struct SeasonData {
    std::string Identifier;
    bool serverOpen = false;  // only the server's schedule may open this season
    int32_t canEnterRankScore = 0;
    int32_t maxScore = 10000;
    std::vector<int32_t> expList;  // cumulative thresholds of the progress levels, ascending
    LK_JSON_FIELDS(SeasonData, Identifier, serverOpen, canEnterRankScore, maxScore, expList)
  };

  int32_t openLevel = 0;
  int32_t openThresholdHours = 0;
  int32_t userCount = 100;
  int32_t refreshInterval = 60;
  RewardDataConfig rewardData;
  std::vector<SeasonData> seasonDatas;
  LK_JSON_FIELDS(RankingSettingData, openLevel, openThresholdHours, userCount, refreshInterval, rewardData, seasonDatas)

  const SeasonData* GetSeason(std::string_view identifier) const;
  static void Load();
};

class RankingServerSettingData : public KsSetting {
 public:
  static constexpr const char* kTag = "RankingServerSettingData";
  static inline std::shared_ptr<RankingServerSettingData> Instance;
  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  struct OpenDataConfig {
    std::string Identifier;
    std::string openDate;  // "year.month.day", the season's first day
    int32_t interval = 0;  // days
    float valueRate = 1;   // points per unit of task value
    LK_JSON_FIELDS(OpenDataConfig, Identifier, openDate, interval, valueRate)
  };

  bool IsOpen = false;
  std::vector<OpenDataConfig> openDataConfigs;
  LK_JSON_FIELDS(RankingServerSettingData, IsOpen, openDataConfigs)

  bool HasActivity(std::string_view identifier) const { return GetOpenDataConfig(identifier) != nullptr; }
  const OpenDataConfig* GetOpenDataConfig(std::string_view identifier) const;
  // The date at 00:00; the minimum date (and an error line) unless the text is three
  // dot-separated integers forming a date.
  static engine::DateTime GetStartTime(std::string_view openDate);
  // The start of the first config of that season plus its days; the minimum date without one.
  engine::DateTime GetEndTime(std::string_view identifier) const;
  static void Load();
};

}  // namespace lk
