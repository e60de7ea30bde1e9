// The calendar of the two sub-games: each open day (its activity in the calendar, from its opening
// level) is one run that starts at a HUD refresh and ends at the next local midnight in a
// settlement. The schedule also keeps the guide's once-a-day flag, the finished flag, the rewards
// waiting for the settlement window (kept in the save, so a settlement is never lost), the map's
// settlement popup and the trace report of the activity.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "board/config/merge_reward.h"
#include "side_boards/sub_game_data.h"

namespace lk::sideboards {

class SubGameManager {
 public:
  static constexpr const char* kTag = "SubGameManager";
  static constexpr const char* DB_HasAnalyticsOpen_SubGame = "HasAnalyticsOpen_SubGame";
  static constexpr const char* DB_StartTicks_SubGame = "StartTicks_SubGame";
  static constexpr const char* DB_Cost_SubGame = "Cost_SubGame";

  SubGameManager() = delete;

  static bool IsLevelEnough(SubGame game);
  static bool InDay(SubGame game);
  static bool IsActive(SubGame game);
  static bool IsBundleReady(SubGame game);
  static bool JoinedGame(SubGame game);
  static bool HasCountDown(SubGame game);
  static bool PopedToday(SubGame game);
  static void SetPopedToday(SubGame game, bool active);
  static bool IsFinished(SubGame game);
  static void SetFinished(SubGame game, bool finish);
  static bool NeedPopTips(SubGame game);
  static std::string GetTimeStr(SubGame game);
  // The countdown text for a remaining time: minutes and seconds under an hour, else hours and
  // minutes.
  static std::string FormatTimeLeft(engine::TimeSpan left);

  static void InitCountDown();
  static void StartCountDown(SubGame game);
  static void AddCountDownEvent(SubGame game);
  static void OnEnterGame();
  static void Settlement(SubGame game);
  static void PreDayLogic();

  static void AddReward(SubGame game, const MergeReward& reward);
  static const MergeRewardList* GetRewards(SubGame game);
  static bool HasReward(SubGame game);
  static void AcceptReward(SubGame game);
  static void AddMapPopEvent(SubGame game);

  static void TryAnalyticsStart();
  static void Analytics_Cost(int32_t cost);
  static void AnalyticsFinish(bool isFinished);

  static std::string CountDownKey(SubGame game) { return "EndCountDown" + SubGameName(game); }
  static std::string PendingRewardsKey(SubGame game) { return SubGameName(game) + "PendingRewards"; }

  // Forgets the in-memory state (tests and a reload of the save).
  static void Reset();

 private:
  static void StorePending(SubGame game);
  static void LoadPending(SubGame game);
  static inline std::map<SubGame, MergeRewards> dictReward;
  struct TipCache {
    std::string text;
    bool answer = false;
    bool valid = false;
  };
  static inline std::map<SubGame, TipCache> s_tipCache;
};

}  // namespace lk::sideboards
