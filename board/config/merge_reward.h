// The one value in which anything pays the player, and bundles of such values under an optional
// gift-box icon. Handed with a source tag to the reward pipeline.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_data.h"
#include "engine/json_record.h"

namespace lk {

class MergeReward {
 public:
  enum class RewardType : uint8_t {
    Star = 0,
    Diamond = 1,
    Heart = 2,
    Exp = 3,
    MergeItem = 4,
    Coin = 5,
    BP = 6,         // credited by the battle pass itself
    RacePoint = 7,  // credited by the merge race itself
  };

  RewardType type = RewardType::MergeItem;
  int32_t count = 1;
  int32_t mergeId = 0;
  bool fixedOrder = false;  // a rewarded generator or box keeps its contents in the given order
  MergeData::ProductList products;

  MergeReward() = default;

  // A new reward whose product list holds the same entries as this one's: change no entry through
  // a copy.
  std::shared_ptr<MergeReward> Copy() const;
  void Accept(std::string_view sources) const;
  std::string GetRewardIcon() const;
  std::string GetCountStr() const;
  // Compares the number of product entries, not their contents.
  bool IsEquals(const MergeReward* obj) const;
  // Same type (and item); counts are not compared.
  bool IsSame(const MergeReward* obj) const;

  LK_JSON_FIELDS(MergeReward, type, count, mergeId, fixedOrder, products)
};

using MergeRewardList = std::vector<std::shared_ptr<MergeReward>>;

class MergeRewards {
 public:
  MergeRewardList mergeRewards;
  int32_t iconId = 0;  // 1 or more shows the bundle as one gift box

  std::string GetIconStr() const;
  std::string GetCountStr() const;
  // Credits every reward in order, then hands the box icon to the pipeline.
  void Accept(std::string_view sources) const;

  LK_JSON_FIELDS(MergeRewards, mergeRewards, iconId)
};

}  // namespace lk
