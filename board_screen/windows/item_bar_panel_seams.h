// What the item bar's event panels read of the features they show: the battle pass, the weekly
// challenge, the merge race, the dance party and the season ranking all live above the board
// screen. Each seam left empty is a feature this build lacks: its panel keeps its template state
// (every Refresh does nothing, as for a feature that is not active) and its flights do not start.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/datetime.h"
#include "framework/seams.h"

namespace lk {

// BattlePassManager and its window.
class IItemBarBattlePass {
 public:
  virtual ~IItemBarBattlePass() = default;
  virtual bool IsActive() = 0;
  virtual int32_t Level() = 0;  // the record's level
  virtual int32_t Exp() = 0;    // experience within the level
  virtual bool FinishPass() = 0;
  virtual float GetLevelProgress() = 0;
  virtual int32_t GetNextLevelExp(int32_t level) = 0;
  virtual int32_t TmpLevel() = 0;  // the level before the last experience gain
  virtual float GetTmpProgress() = 0;
  virtual int32_t WaittingCollectRewardCount() = 0;
  virtual bool NeedPopTipWindow() = 0;
  virtual std::string GetDeltaTime() = 0;
  virtual void PopBattlePass() = 0;  // UIBattlePass
};
LK_SEAM(IItemBarBattlePass, "battle pass");

// One goal of the weekly challenge as the panel shows it.
struct ItemBarChallenge {
  enum class Type : int32_t { UseDiamond = 0, GetStar = 1, DoMerge = 2, FinishTask = 3 };
  Type type = Type::UseDiamond;
  int32_t needCount = 0;
  MergeRewards rewards;
  int32_t weekCoinCount = 0;
};
// One weekly reward threshold, in week coins.
struct ItemBarWeekReward {
  int32_t needCount = 0;
  MergeRewards rewards;
};

// WeekChallengeManager and its window.
class IItemBarWeekChallenge {
 public:
  virtual ~IItemBarWeekChallenge() = default;
  virtual bool IsActive() = 0;
  // The day record.
  virtual bool IsFirstLadder() = 0;
  virtual bool CollectedDailyReward() = 0;
  virtual int32_t FinishedCount() = 0;     // goals finished today
  virtual int32_t FirstLadderCount() = 0;  // goals of today's first ladder
  virtual float DifficultyTime() = 0;
  virtual std::vector<ItemBarChallenge> GetPlayingTask() = 0;
  // The week record and its thresholds.
  virtual int32_t WeekCoin() = 0;
  virtual std::vector<ItemBarWeekReward> WeekRewards() = 0;
  virtual bool CollectedAllWeekGift() = 0;
  virtual std::optional<ItemBarWeekReward> GetNextWeekChallenge() = 0;
  virtual std::optional<ItemBarWeekReward> GetLastWeekChallenge(int32_t last) = 0;
  virtual bool WaittingPlayWeekGiftEffect() = 0;
  virtual void ClearWaittingPlayWeekGiftEffect() = 0;
  virtual std::string GetDayTimeStr() = 0;
  // Grants, saves and shows the daily reward.
  virtual void GetDailyChallengeRewrad() = 0;
  virtual void PopWeekChallenge() = 0;  // UIWeekChallenge
};
LK_SEAM(IItemBarWeekChallenge, "weekly challenge");

// MergeRaceManager (the own player is player 0) and its window.
class IItemBarMergeRace {
 public:
  virtual ~IItemBarMergeRace() = default;
  virtual bool IsActive() = 0;
  virtual bool IsRacingState() = 0;
  virtual bool IsProcessing() = 0;  // the finish is being processed
  virtual int32_t GetPlayerScore() = 0;
  virtual int32_t GetPlayerRank() = 0;  // 1-based; 0 without a player
  virtual float GetPlayerProgress() = 0;
  virtual std::string GetTotalProgressStr() = 0;
  virtual std::string GetCountdownStr() = 0;
  virtual void TryPopFinish() = 0;
  virtual void PopMergeRace() = 0;  // UIMergeRace
};
LK_SEAM(IItemBarMergeRace, "merge race");

// DancePartyManager.
class IItemBarDanceParty {
 public:
  virtual ~IItemBarDanceParty() = default;
  virtual bool IsActive() = 0;
  virtual int32_t GetStoreCount() = 0;  // dance items waiting
  virtual float GetTaskProcess() = 0;
  virtual int32_t CompleteTaskCount() = 0;
  virtual int32_t TotalTaskCount() = 0;
  virtual std::string GetCountdownStr() = 0;
  // The sprite of the item a dance-party item flight carries.
  virtual std::string CollectItemIcon() = 0;
  // Enters the dance-party board; leaving it returns to the main board (isHudOpen false).
  virtual void EnterGame() = 0;
  virtual void SetHudOpen(bool open) = 0;
};
LK_SEAM(IItemBarDanceParty, "dance party");

// RankingManager and its window.
class IItemBarRanking {
 public:
  virtual ~IItemBarRanking() = default;
  virtual bool IsActive() = 0;
  virtual bool IsFinish() = 0;
  virtual int32_t GetTaskValue(int32_t taskItemId) = 0;
  virtual std::string GetCurrentIdentifier() = 0;
  virtual int32_t GetCurrentExp() = 0;
  virtual int32_t GetCurrentLevelExp() = 0;
  virtual bool IsMaxExp() = 0;
  virtual bool IsNeedClaimProgressReward() = 0;
  virtual bool IsNeedClaimRankingRewards() = 0;
  virtual engine::TimeSpan GetLeftTime() = 0;
  virtual void PopRanking() = 0;  // UIRanking
};
LK_SEAM(IItemBarRanking, "season ranking");

}  // namespace lk
