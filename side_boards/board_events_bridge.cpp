/*
 * Forwards the board's questions and notices to the managers of the seasonal features.
 * RegisterBoardEvents installs one stateless adapter in the seam; after that each call looks its
 * manager up afresh, so a manager created or removed later is noticed without registering again. A
 * missing manager answers false or 0 and its notices are dropped. The extra stars differ: their
 * count comes from a static call with no instance check here.
 */
#include "side_boards/board_events_bridge.h"

#include "board/main_road_seams.h"
#include "competition/merge_race_manager.h"
#include "competition/ranking_manager.h"
#include "events/extra_star_manager.h"
#include "events/task_daily_reward_manager.h"
#include "events/week_challenge_manager.h"
#include "framework/seams.h"
#include "side_boards/dance_party_manager.h"

namespace lk {

namespace {

class BoardEvents : public lk::IBoardEvents {
  static lk::WeekChallengeManager* Week() { return lk::WeekChallengeManager::Instance.get(); }

 public:
  // Weekly challenge.
  bool WeekChallengeActive() override { return Week() && Week()->IsActive(); }
  void WeekChallengeOnFinishTask() override {
    if (Week()) Week()->OnFinishTask();
  }
  void WeekChallengeOnMergeItem() override {
    if (Week()) Week()->OnMergeItem();
  }
  // True as soon as the manager exists, even when WeekChallengeActive answers false.
  bool WeekChallengeExists() override { return Week() != nullptr; }

  // Extra stars.
  int32_t ExtraStarAddCount() override { return lk::ExtraStarManager::AddCount(); }

  // Merge race.
  bool RaceActive() override { return lk::MergeRaceManager::Instance && lk::MergeRaceManager::Instance->IsActive(); }
  // Only the manager's existence is tested here, not IsActive, so the score is also passed on
  // while the race is not active.
  void RaceAddPlayerScore(int32_t score) override {
    if (lk::MergeRaceManager::Instance) lk::MergeRaceManager::Instance->AddPlayerScore(score);
  }

  // Seasonal ranking.
  bool RankingRunning() override {
    return lk::RankingManager::Instance && lk::RankingManager::Instance->IsRunningState();
  }
  int32_t RankingGetTaskValue(int32_t taskId) override {
    return lk::RankingManager::Instance ? lk::RankingManager::Instance->GetTaskValue(taskId) : 0;
  }
  void RankingOnTaskComplete(int32_t value) override {
    if (lk::RankingManager::Instance) lk::RankingManager::Instance->OnTaskComplete(value);
  }

  // Task daily reward.
  bool TaskDailyRewardActive() override {
    return lk::TaskDailyRewardManager::Instance && lk::TaskDailyRewardManager::Instance->IsActive();
  }
  void TaskDailyRewardTrySendReward(int32_t taskId) override {
    if (lk::TaskDailyRewardManager::Instance) lk::TaskDailyRewardManager::Instance->TrySendReward(taskId);
  }

  // Dance party.
  bool DancePartyExists() override { return lk::sideboards::DancePartyManager::Instance != nullptr; }
  bool DancePartyGenMergeItem() override {
    return lk::sideboards::DancePartyManager::Instance && lk::sideboards::DancePartyManager::Instance->GenMergeItem();
  }
};

}  // namespace

// The adapter is a function-local static, so it outlives this call and stays usable through the
// seam; a second call installs the same object.
void RegisterBoardEvents() {
  static BoardEvents events;
  lk::Seam<lk::IBoardEvents>::Install(events);
}

}  // namespace lk
