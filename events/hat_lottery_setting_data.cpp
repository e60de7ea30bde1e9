/*
 * Answers what a given round or play offers and costs: rewards, win chance, entry and retry price.
 * Load builds the record from the bundled and the remote text and publishes it as Instance, while
 * Problems lists what the lookups need from it. Apart from the random draw in GetRewards, the
 * lookups depend only on their argument and the record.
 */
#include "events/hat_lottery_setting_data.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/random.h"
#include "framework/checked_record.h"
#include "framework/cloud_flag.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk {

MergeRewardList HatLotterySettingData::GetRewards(int32_t round) const {
  MergeRewardList out;
  if (round < 1 || randomItems.empty()) return out;
  // Rounds 1 to 5 use table 0, 6 to 10 table 1. A lucky round beyond the tables takes the last
  // one; an ordinary round there gets nothing.
  const size_t index = static_cast<size_t>((round - 1) / 5);
  if (IsLuckyRound(round)) {
    for (const MergeReward& r : randomItems[std::min(index, randomItems.size() - 1)].forceRoundItems)
      out.push_back(r.Copy());
    return out;
  }
  if (index >= randomItems.size()) return out;
  const RandomPoolItem& table = randomItems[index];
  out.push_back(table.forceItem.Copy());
  std::vector<const MergeReward*> pool;
  for (const MergeReward& r : table.rewardPool) pool.push_back(&r);
  const int n = static_cast<int>(pool.size());
  // A Fisher-Yates shuffle over pointers: the two picks come from different places in the pool,
  // and the record keeps its order.
  for (int i = 0; i < n; ++i)
    std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(engine::Random::Range(i, n))]);
  for (size_t i = 0; i < 2 && i < pool.size(); ++i) out.push_back(pool[i]->Copy());
  return out;
}

// playTime counts the plays already started: with prices 0, 20 and 50, the third play and all
// later ones cost 50.
int32_t HatLotterySettingData::GetPlayPrice(int32_t playTime) const {
  if (Price.empty()) return 0;
  if (playTime >= 0 && static_cast<size_t>(playTime) < Price.size()) return Price[static_cast<size_t>(playTime)];
  return Price.back();
}

float HatLotterySettingData::GetWinPercent(int32_t round) const {
  // Counted by round / 5, unlike the reward tables: rounds 1 to 4 read entry 0, rounds 5 to 9
  // entry 1.
  const int32_t index = round / 5;
  if (index >= 0 && static_cast<size_t>(index) < WinPercent.size()) return WinPercent[static_cast<size_t>(index)];
  return kFallbackWinPercent;
}

int32_t HatLotterySettingData::GetCost(int32_t failCount) const {
  // The exponent starts at -1: with CostTime 1.5 and DefaultCost 20, a failCount of 0 gives 13, 1
  // gives 20 and 2 gives 30.
  return static_cast<int32_t>(
      std::floor(std::pow(CostTime, static_cast<float>(failCount - 1)) * static_cast<float>(DefaultCost)));
}

std::vector<std::string> HatLotterySettingData::Problems() const {
  std::vector<std::string> out;
  if (LuckyRundInterval == 0) out.push_back("LuckyRundInterval is 0");
  if (Price.empty()) out.push_back("Price is empty");
  if (MaxRound < 1) out.push_back("MaxRound is below 1");
  // Ordinary rounds take their table by (round - 1) / 5 unclamped: every block up to MaxRound
  // needs one.
  const size_t blocks = MaxRound > 0 ? static_cast<size_t>((MaxRound - 1) / 5 + 1) : 0;
  // A MaxRound of 25 needs 5 tables, 26 needs 6.
  if (randomItems.size() < blocks)
    out.push_back("randomItems has " + std::to_string(randomItems.size()) + " blocks, rounds up to MaxRound need " +
                  std::to_string(blocks));
  for (size_t i = 0; i < randomItems.size(); ++i) {
    // GetRewards takes two from the pool and hands out every fixed lucky reward. Tables past
    // MaxRound are checked too.
    if (randomItems[i].rewardPool.size() < 2)
      out.push_back("randomItems[" + std::to_string(i) + "].rewardPool has fewer than 2 rewards");
    if (randomItems[i].forceRoundItems.size() != kHats)
      out.push_back("randomItems[" + std::to_string(i) + "].forceRoundItems does not hold 4 rewards");
  }
  return out;
}

std::shared_ptr<HatLotterySettingData> HatLotterySettingData::Read(const std::optional<std::string>& bundled,
                                                                   const std::string& remote) {
  return ReadCheckedRecord<HatLotterySettingData>(bundled, remote, "the hat lottery stays closed");
}

void HatLotterySettingData::Load() {
  // The probe exists only because GetTextAsset is an instance method; its fields are not used.
  HatLotterySettingData probe;
  std::optional<TextAsset> asset = probe.GetTextAsset("HatLotterySettingData");
  Instance = Read(asset ? std::optional<std::string>(asset->text) : std::nullopt,
                  CloudFlag::GetString("HatLotterySettingData"));
}

}  // namespace lk
