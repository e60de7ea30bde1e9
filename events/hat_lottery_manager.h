// The hat lottery's rules and the day's state. A play is a run of rounds: four hats hide the
// round's rewards, a won round keeps the reward under the tapped hat, a lost one waits for a bought
// retry or for the player to give up with half of what was kept. The rounds and kept rewards live
// only in the process (a play cut off by its end loses them); the day's play count, the popup flag
// and the first-play mark are saved.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "board/config/merge_reward.h"
#include "events/hat_lottery_setting_data.h"

namespace lk {

class HatLotteryManager {
 public:
  static constexpr const char* kTag = "HatLotteryManager";
  static constexpr const char* FREE_LOTTERY = "FreeLottery";
  static constexpr const char* DB_StartTicks_HatLottery = "DB_StartTicks_HatLottery";
  static constexpr const char* DB_UseDiamonds_HatLottery = "UseDiamonds_HatLottery";
  static constexpr const char* kPlayCountKey = "HatLotteryPlayCount";
  static constexpr const char* kPopedKey = "UIHatLottery_Poped";
  static constexpr const char* kFirstTimeKey = "FirstTimeHatLottery";
  static constexpr const char* kLimitFlag = "HatLotteryLimitUser";
  static constexpr const char* kAdPoint = "HatLottery";
  static constexpr const char* kActivityId = "D001";
  static constexpr int32_t kRetryCostCap = 160;
  static constexpr int32_t kAdsWithoutReduction = 10;

  // Gates.
  static bool IsOpenAble();
  static bool IsActive() { return IsOpenAble(); }

  // Day.
  static void Init();
  static bool PopedToday() { return popedToday == 1; }
  static void SetPopedToday(bool value);
  static int32_t playCount();
  static void SetPlayCount(int32_t value);
  static int32_t GetPlayCount() { return playCount(); }
  static int32_t GetPrice();
  static int32_t GetPlayLimit();
  static bool IsBUser();
  static std::string GetCountDown();

  // Play.
  static void LogPlay(int32_t cost);
  static void StartPlay();
  static int32_t CurrentRound() { return m_currentRound; }
  static bool IsFinish();
  static bool IsLuckyRound();
  static bool IsRookieRound();
  static bool OnLottery();
  // The round's rewards; on success `index` is the one won (already kept), else -1.
  static MergeRewardList OnGetReward(bool success, int32_t& index);
  static MergeRewardList OnGetReward(bool success) {
    int32_t index = -1;
    return OnGetReward(success, index);
  }
  static void AddReward(const MergeReward& reward);
  static void OnGetRetryReward(const MergeReward& reward);

  // Retry.
  static int32_t GetCost();
  static bool CanWatchAds();
  static void OnCostDiamond(int32_t cost);
  static void OnWatchedAds();

  // End.
  static void ProcessHalfRewards();
  static void OnFinsh(bool success);
  static void LogQuitWin();
  static void LogQuitFail();

  // The chance (0 to 100) the next drawn round is won with, and whether a random r wins it.
  static float WinChance();
  static bool Decide(float r);

  // The record in force, or none while it is missing or failed its checks.
  static const HatLotterySettingData* Setting();
  // Back to the state of a fresh process (tests).
  static void ResetForTests();

  static inline int32_t m_currentRound = 0;
  static inline int32_t m_costCount = 0;
  static inline int32_t m_adsCount = 0;
  static inline int32_t continuousTime = 0;
  static inline MergeRewardList keepRewards;
  static inline std::shared_ptr<MergeReward> lastReward;
  static inline int32_t popedToday = 0;
  static inline MergeRewardList halfRewards;
  static inline MergeRewardList halfGetRewards;
  static inline bool FirstTimePlay = false;
  static inline int32_t startUseDiamonds = 0;

 private:
  static void ResetDay();
};

}  // namespace lk
