// The analytics seams of the lower folders, all answered by the game's own analytics. The one
// MergeEventAnalytics object provides them for as long as it lives.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "account/account_seams.h"
#include "board/merge_level_manager.h"
#include "economy/economy_seams.h"
#include "events/events_seams.h"
#include "framework/seams.h"
#include "home/home_seams.h"
#include "hud/hud_seams.h"
#include "progression/chains/chain_seams.h"
#include "shell/shell_seams.h"

namespace lk {

// One object stands behind nine interfaces, so a caller that holds one of them sees only that
// part. The class keeps no analytics state of its own, just the tokens of its registrations. Two
// of the interfaces declare Track_resource_change with different argument orders; both overloads
// must stay, each overriding its own interface.
class AnalyticsSeams : public IChainEventAnalytics,
                       public IMergeEventAnalytics,
                       public IEventAnalytics,
                       public IRoomAnalytics,
                       public ILevelABTest,
                       public IHudBuildAnalytics,
                       public ICalenderAnalytics,
                       public ITaskDailyRewardAnalytics,
                       public IAccountAnalytics {
 public:
  // Registers the object under all its interfaces, so constructing it is enough to make the seams
  // answer.
  AnalyticsSeams();

  // IChainEventAnalytics
  void Track_disuse_tree(int32_t groupId, std::string_view state, std::string_view type) override;
  void Track_container_lost(int32_t groupId, int32_t level, int32_t itemCount, int32_t needCount) override;
  // IMergeEventAnalytics (hearts: type, changeType, count, reason, after)
  void Track_resource_change(std::string_view type, std::string_view changeType, int32_t count, std::string_view reason,
                             int32_t after) override;
  void Track_bp_progress(std::string_view kind, int32_t level) override;
  void SetUser_curr_level(int32_t level) override;
  void Track_LevelUp(int32_t level) override;
  void Track_first_merge() override;
  void Track_Unlock_space(int32_t spaceNumAfter, std::string_view spaceId) override;
  void Track_Unlock_storage_space(int32_t storageSpaceNum, std::string_view storageSpaceId) override;
  void SetUser_cur_space(int32_t cells) override;
  void SetUser_cur_storage_space(int32_t cells) override;
  // The three unlock checks go to EventAnalyticsUtils and not straight to an event function.
  void CheckUnlockChain(int32_t groupId) override;
  void CheckUnlockContainer(int32_t mergeId) override;
  void CheckUnlockBook(int32_t mergeId) override;
  // IEventAnalytics (resourceType, reason, changeType, count, after)
  void Track_resource_change(std::string_view resourceType, std::string_view reason, std::string_view changeType,
                             int32_t count, int32_t after) override;
  void SetUser_player_name(std::string_view name) override;
  void OnOpenDev() override;
  // IRoomAnalytics
  void SetUser_total_room(int32_t count) override;
  void Track_Unlock_room(int32_t roomNumber) override;
  void Track_decor_room(int32_t cost) override;
  void Track_first_build() override;
  // ILevelABTest
  bool IsABTesting() override;
  // 0 is both a real group and the answer when the test does not run, so ask IsABTesting first
  // where the difference matters.
  int32_t GetABTestGroup() override;
  // Returned by value, so the caller's list stays valid if the settings are replaced.
  std::vector<int32_t> LevelExps() override;
  // IHudBuildAnalytics
  void Track_first_click_deco() override;
  // ICalenderAnalytics
  void Track_SignDay(int32_t day) override;
  void Track_SignWeek(int32_t week) override;
  // ITaskDailyRewardAnalytics
  void Track_TaskDailyReward(int32_t pool) override;
  // IAccountAnalytics
  void SetUser_player_id(std::string_view value) override;
  void SetUser_player_uid(std::string_view value) override;

 private:
  // As a member, this is destroyed before the interface bases, so the tokens go while those parts
  // of the object still exist.
  std::vector<SeamToken> m_tokens;
};

}  // namespace lk
