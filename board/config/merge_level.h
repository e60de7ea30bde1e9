// The player's level table (asset "MergeLevel", or "MergeLevel_1" for one A/B group): entry i is
// level i + 1.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/json_record.h"

namespace lk {

class MergeLevel {
 public:
  struct LevelConfig {
    int32_t exp = 0;  // experience needed to complete the level
    MergeRewardList rewards;
    LK_JSON_FIELDS(LevelConfig, exp, rewards)
  };

  std::vector<std::shared_ptr<LevelConfig>> levelConfigs;

  LK_JSON_FIELDS(MergeLevel, levelConfigs)
};

}  // namespace lk
