// The hat lottery's record: rounds of a play, which rounds are always won, the win chance per block
// of five rounds and its reduction on a winning streak, the entry and retry prices and the reward
// tables per block of five rounds.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

class HatLotterySettingData : public KsSetting {
 public:
  static constexpr const char* kTag = "HatLotterySettingData";
  static inline std::shared_ptr<HatLotterySettingData> Instance;
  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  // One reward table: what an ordinary round always offers, the pool its two other rewards are
  // drawn from, and the four fixed rewards of a lucky round.
  struct RandomPoolItem {
    MergeReward forceItem;
    std::vector<MergeReward> rewardPool;
    std::vector<MergeReward> forceRoundItems;
    LK_JSON_FIELDS(RandomPoolItem, forceItem, rewardPool, forceRoundItems)
  };

  int32_t OpenHatLotteryLevel = 0;
  int32_t MaxRound = 0;
  int32_t RookieRound = 0;
  int32_t LuckyRundInterval = 0;
  int32_t CanAdsRound = 0;
  int32_t DefaultCost = 0;
  float CostTime = 0;
  float ReducePercent = 0;
  std::vector<float> WinPercent;
  std::vector<int32_t> Price;
  std::vector<RandomPoolItem> randomItems;
  LK_JSON_FIELDS(HatLotterySettingData, OpenHatLotteryLevel, MaxRound, RookieRound, LuckyRundInterval, CanAdsRound,
                 DefaultCost, CostTime, ReducePercent, WinPercent, Price, randomItems)

  // The hats stand four to a table.
  static constexpr size_t kHats = 4;
  // The chance of a round beyond WinPercent, on the same 0 to 100 scale as the list.
  static constexpr float kFallbackWinPercent = 0.75f;

  bool IsFinish(int32_t round) const { return MaxRound < round; }
  bool IsLuckyRound(int32_t round) const { return LuckyRundInterval != 0 && round % LuckyRundInterval == 0; }
  bool IsRookieRound(int32_t round) const { return round <= RookieRound; }
  // Three rewards of an ordinary round (the block's fixed one, then two drawn from its pool) or
  // the four of a lucky round; empty for a round the tables do not reach.
  MergeRewardList GetRewards(int32_t round) const;
  int32_t GetPlayPrice(int32_t playTime) const;
  float GetWinPercent(int32_t round) const;
  int32_t GetCost(int32_t failCount) const;

  // What makes the record unplayable, one line each; empty for a playable record.
  std::vector<std::string> Problems() const;
  // Set by Load once the record in force has passed its checks; not part of the text.
  bool usable = false;

  // The remote text when it reads and passes, else the bundled one; a bundled record that fails
  // keeps the lottery closed (usable false).
  static std::shared_ptr<HatLotterySettingData> Read(const std::optional<std::string>& bundled,
                                                     const std::string& remote);
  static void Load();
};

}  // namespace lk
