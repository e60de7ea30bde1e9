/*
 * Passes analytics calls made through the seam interfaces on to the static functions that do the
 * work. Events and player properties go to MergeEventAnalytics, unlock checks to
 * EventAnalyticsUtils and the level test's questions to ABTestManager. The constructor offers the
 * object under each interface, and the overrides then forward their arguments without keeping
 * anything. Some interfaces order or type their arguments differently from the target, and the
 * adjustment is made here.
 */
#include "analytics/analytics_seams.h"

#include <string>

#include "analytics/ab_test_manager.h"
#include "analytics/event_analytics_utils.h"
#include "analytics/merge_event_analytics.h"

namespace lk {

using A = MergeEventAnalytics;

// Inheriting an interface does not register it: a new one in the base list needs its own Provide
// line here. The tokens are stored so that they last as long as this object.
AnalyticsSeams::AnalyticsSeams() {
  m_tokens.push_back(Seam<IChainEventAnalytics>::Provide(*this));
  m_tokens.push_back(Seam<IMergeEventAnalytics>::Provide(*this));
  m_tokens.push_back(Seam<IEventAnalytics>::Provide(*this));
  m_tokens.push_back(Seam<IRoomAnalytics>::Provide(*this));
  m_tokens.push_back(Seam<ILevelABTest>::Provide(*this));
  m_tokens.push_back(Seam<IHudBuildAnalytics>::Provide(*this));
  m_tokens.push_back(Seam<ICalenderAnalytics>::Provide(*this));
  m_tokens.push_back(Seam<ITaskDailyRewardAnalytics>::Provide(*this));
  m_tokens.push_back(Seam<IAccountAnalytics>::Provide(*this));
}

// The class prefix is needed in these forwards. Without it the name would find this class's own
// member, and the override would call itself.
void AnalyticsSeams::Track_disuse_tree(int32_t groupId, std::string_view state, std::string_view type) {
  A::Track_disuse_tree(groupId, state, type);
}
void AnalyticsSeams::Track_resource_change(std::string_view type, std::string_view changeType, int32_t count,
                                           std::string_view reason, int32_t after) {
  // Here the reason arrives fourth but is passed second: (type, change, 5, reason, 20) goes on as
  // (type, reason, change, 5, 20). Three of the arguments are string views, so the compiler would
  // not notice two of them swapped.
  A::Track_resource_change(type, reason, changeType, count, after);
}
void AnalyticsSeams::Track_bp_progress(std::string_view kind, int32_t level) { A::Track_bp_progress(kind, level); }
void AnalyticsSeams::SetUser_curr_level(int32_t level) { A::SetUser_curr_level(level); }
void AnalyticsSeams::Track_LevelUp(int32_t level) { A::Track_LevelUp(level); }
void AnalyticsSeams::Track_first_merge() { A::Track_first_merge(); }
void AnalyticsSeams::Track_Unlock_space(int32_t n, std::string_view id) { A::Track_Unlock_space(n, id); }
void AnalyticsSeams::Track_Unlock_storage_space(int32_t n, std::string_view id) {
  A::Track_Unlock_storage_space(n, id);
}
void AnalyticsSeams::SetUser_cur_space(int32_t cells) { A::SetUser_cur_space(cells); }
void AnalyticsSeams::SetUser_cur_storage_space(int32_t cells) { A::SetUser_cur_storage_space(cells); }
void AnalyticsSeams::CheckUnlockChain(int32_t groupId) { EventAnalyticsUtils::CheckUnlockChain(groupId); }
void AnalyticsSeams::CheckUnlockContainer(int32_t mergeId) { EventAnalyticsUtils::CheckUnlockContainer(mergeId); }
void AnalyticsSeams::CheckUnlockBook(int32_t mergeId) { EventAnalyticsUtils::CheckUnlockBook(mergeId); }
void AnalyticsSeams::Track_resource_change(std::string_view resourceType, std::string_view reason,
                                           std::string_view changeType, int32_t count, int32_t after) {
  // This overload already has the target's order, so nothing moves. The type of the third
  // argument, text here and a number in the other, tells the two apart.
  A::Track_resource_change(resourceType, reason, changeType, count, after);
}
// The target is given a string built from the view, as the player id and uid are below.
void AnalyticsSeams::SetUser_player_name(std::string_view name) { A::SetUser_player_name(std::string(name)); }
void AnalyticsSeams::OnOpenDev() { A::OnOpenDev(); }
void AnalyticsSeams::SetUser_total_room(int32_t count) { A::SetUser_total_room(count); }
void AnalyticsSeams::Track_Unlock_room(int32_t roomNumber) { A::Track_Unlock_room(roomNumber); }
void AnalyticsSeams::Track_decor_room(int32_t cost) { A::Track_decor_room(cost); }
void AnalyticsSeams::Track_first_build() { A::Track_first_build(); }
bool AnalyticsSeams::IsABTesting() { return ABTestManager::IsABTesting(ABTestKind::LevelConfig); }
// This can do more than read: the first query for a running test without a stored group settles
// one, saves it and reports it.
int32_t AnalyticsSeams::GetABTestGroup() { return ABTestManager::GetABTestGroup(ABTestKind::LevelConfig); }
// Does not ask whether the test runs for this player, so a filled list is no sign of that;
// IsABTesting answers it. Without a usable test of this kind the list is empty.
std::vector<int32_t> AnalyticsSeams::LevelExps() {
  const ABTestItem* test = ABTestManager::GetConfig(ABTestKind::LevelConfig);
  return test ? test->levelExps : std::vector<int32_t>{};
}
void AnalyticsSeams::Track_first_click_deco() { A::Track_first_click_deco(); }
void AnalyticsSeams::Track_SignDay(int32_t day) { A::Track_SignDay(day); }
void AnalyticsSeams::Track_SignWeek(int32_t week) { A::Track_SignWeek(week); }
void AnalyticsSeams::Track_TaskDailyReward(int32_t pool) { A::Track_TaskDailyReward(pool); }

void AnalyticsSeams::Track_container_lost(int32_t groupId, int32_t level, int32_t itemCount, int32_t needCount) {
  A::Track_container_lost(groupId, level, itemCount, needCount);
}
void AnalyticsSeams::SetUser_player_id(std::string_view value) { A::SetUser_player_id(std::string(value)); }
void AnalyticsSeams::SetUser_player_uid(std::string_view value) { A::SetUser_player_uid(std::string(value)); }

}  // namespace lk
