// The timed merge's configuration: when it opens, what the generator produces and how fast, how
// long a run lasts, the star thresholds and their rewards, the score of each item level, the
// collection tasks, the fever tuning and the prices of extra time and of challenge plays.
//
// The record is outside input (a bundled text a remote flag may replace), so the loader checks it:
// a remote text that fails the checks gives way to the bundled one, and a bundled text that fails
// them leaves the record unusable, which keeps both modes closed.
#pragma once
#include <algorithm>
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

class TimeMergeSettingData : public KsSetting {
 public:
  static inline std::shared_ptr<TimeMergeSettingData> Instance;
  static constexpr const char* kTag = "TimeMergeSettingData";
  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  // One collection task of a run: the item levels of its goals, in order (at most four).
  struct TimeTask {
    std::vector<int32_t> level;
    LK_JSON_FIELDS(TimeTask, level)
  };

  int32_t openLevel = 0;
  int32_t groupId = 4;                    // a goal of level L asks for groupId * 100 + L
  std::vector<int32_t> productItems;      // generator product weights by item level, level 0 included
  int32_t productItemCount = 0;           // products drawn into the generator's queue at each refill
  float duration = 0;                     // seconds of a run
  std::vector<int32_t> starScore;         // star thresholds; the last one wins a normal run
  std::vector<MergeRewards> starRewards;  // entry k pays k + 1 stars
  std::vector<int32_t> itemScore;         // score of a collected item by its level
  std::vector<TimeTask> taskItems;
  float addTimeDuration = 0;         // seconds of the advert extension
  float addTimeDiamondDuration = 0;  // seconds of a bought extension
  float feverMergeInterval = 0;      // longest gap between two merges that still earns points
  float feverMergeDuration = 0;
  float feverReduceInterval = 0;  // seconds without a merge before the points drain
  float onceTimeFeverPoint = 0;
  float reduceFeverPoint = 0;
  float reduceInterval = 0;               // seconds between two drain steps
  std::vector<int32_t> productTimeCount;  // items per generator tap, by the quick taps before it
  int32_t productInterval = 0;            // seconds within which the next tap is a quick one
  float freeNormalInterval = 0;           // free-play window of the normal mode, minutes
  std::vector<int32_t> normalCost;        // diamond prices of successive extensions, normal run
  float freeChallengeInterval = 0;
  std::vector<int32_t> challengeCost;           // the same for a challenge run
  std::vector<int32_t> challengePlayCoinCost;   // coin prices of the first challenge plays
  std::vector<int32_t> challengePlayMoneyCost;  // diamond prices of the later ones
  LK_JSON_FIELDS(TimeMergeSettingData, openLevel, groupId, productItems, productItemCount, duration, starScore,
                 starRewards, itemScore, taskItems, addTimeDuration, addTimeDiamondDuration, feverMergeInterval,
                 feverMergeDuration, feverReduceInterval, onceTimeFeverPoint, reduceFeverPoint, reduceInterval,
                 productTimeCount, productInterval, freeNormalInterval, normalCost, freeChallengeInterval,
                 challengeCost, challengePlayCoinCost, challengePlayMoneyCost)

  // Set by Load once the record in force has passed its checks; not part of the text.
  bool usable = false;

  // What keeps the record from driving a run, one line per field at fault; empty when none.
  std::vector<std::string> Problems() const;
  // The game's loader: Instance from the bundled text or the remote flag that may replace it,
  // checked as above. Never throws; a record that does not read is logged and leaves defaults.
  static void Load();
  // The loader's core over given texts (no remote text: empty), for the loader and its fuzz target.
  static std::shared_ptr<TimeMergeSettingData> Read(const std::optional<std::string>& bundled,
                                                    const std::string& remote);

  bool IsActive(int32_t mergeLevel) const { return mergeLevel >= openLevel; }
  // The top prize the windows show; none without rewards.
  const MergeRewards* GetFinalRewards() const { return starRewards.empty() ? nullptr : &starRewards.back(); }
  int32_t GetNormalAddTimePrice(int32_t time) const {
    if (normalCost.empty()) return 10;
    const size_t i = static_cast<size_t>(std::max(time, 0));
    return i < normalCost.size() ? normalCost[i] : normalCost.back();
  }
  // -1: no further extension is offered.
  int32_t GetChallengeAddTimePrice(int32_t time) const {
    if (time < 0 || time >= static_cast<int32_t>(challengeCost.size())) return -1;
    return challengeCost[static_cast<size_t>(time)];
  }
  bool IsMoneyRound(int32_t play) const { return play >= static_cast<int32_t>(challengePlayCoinCost.size()); }
  // Coins while the play number is within the coin list, then diamonds, the last diamond price
  // repeating; 0 is a free play.
  int32_t GetChallengePlayCost(int32_t play) const {
    if (play < 0) return 0;
    if (!IsMoneyRound(play)) return challengePlayCoinCost[static_cast<size_t>(play)];
    if (challengePlayMoneyCost.empty()) return 0;
    const size_t i = static_cast<size_t>(play) - challengePlayCoinCost.size();
    return challengePlayMoneyCost[std::min(i, challengePlayMoneyCost.size() - 1)];
  }
};

}  // namespace lk
