// The weekly challenge's record: the week's score thresholds and, per weekday, two ladders of
// goals and the daily box that opens between them.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

class WeekChallengeSettingData : public KsSetting {
 public:
  static inline std::shared_ptr<WeekChallengeSettingData> Instance;
  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  enum class ChallengeType : int32_t { UseDiamond = 0, GetStar = 1, DoMerge = 2, FinishTask = 3 };

  struct ChallengeItem {
    ChallengeType type = ChallengeType::UseDiamond;
    int32_t needCount = 0;
    MergeRewards rewards;
    int32_t weekCoinCount = 0;
    LK_JSON_FIELDS(ChallengeItem, type, needCount, rewards, weekCoinCount)
  };
  struct DayChallenge {
    int32_t dayOfWeek = 0;  // Sunday 0 to Saturday 6
    std::vector<ChallengeItem> ladder1;
    std::vector<ChallengeItem> ladder2;
    MergeRewards dailyReward;
    LK_JSON_FIELDS(DayChallenge, dayOfWeek, ladder1, ladder2, dailyReward)
  };
  struct WeekItem {
    int32_t id = 0;
    int32_t needCount = 0;
    MergeRewards rewards;
    LK_JSON_FIELDS(WeekItem, id, needCount, rewards)
  };
  struct WeekChallenge {
    std::vector<WeekItem> weekRewards;
    LK_JSON_FIELDS(WeekChallenge, weekRewards)
  };

  int32_t OpenLevel = 10;
  WeekChallenge weekConfig;
  std::vector<DayChallenge> dayConfig;
  LK_JSON_FIELDS(WeekChallengeSettingData, OpenLevel, weekConfig, dayConfig)

  // Today's entry by the weekday of the game's local time; an empty day when none is configured.
  const DayChallenge& GetTodayConfig() const;
  // The top of the week's scale: the last threshold's needCount (0 without thresholds).
  int32_t WeekTop() const;
};

}  // namespace lk
