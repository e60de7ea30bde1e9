/*
 * Turns the stored text of a reward code into rewards. Check and Grant both parse through Read, so
 * content that Check refuses also pays nothing in Grant.
 */
#include "account/reward_code_bridge.h"

#include "economy/battle_pass_manager.h"
#include "framework/game_debug.h"
#include "hud/game_reward_manager.h"

namespace lk {

namespace {
constexpr const char* kTag = "UIContactUs";
// The highest type Read accepts. A type added to the enum after RacePoint is refused until this
// bound moves with it.
constexpr int kLastRewardType = static_cast<int>(lk::MergeReward::RewardType::RacePoint);
}  // namespace

std::optional<lk::ReissueSettingData::RewardContent> RewardCodeContent::Read(const std::string& content) {
  lk::ReissueSettingData::RewardContent read;
  try {
    // The field reader takes the fixed shape; type names embedded by the authoring tool are not read.
    engine::FromJsonText(content, read);
  } catch (const std::exception& e) {
    lk::GameDebug::LogError(kTag, std::string("a reward code's content is unreadable: ") + e.what());
    return std::nullopt;
  }
  // One unknown type rejects the whole content, so a code is never paid in part. Null entries are
  // skipped.
  for (const auto& reward : read.rewards.mergeRewards) {
    if (!reward) continue;
    const int type = static_cast<int>(reward->type);
    if (type < 0 || type > kLastRewardType) {
      lk::GameDebug::LogError(kTag,
                              "a reward code names the reward type " + std::to_string(type) + ", which the game lacks");
      return std::nullopt;
    }
  }
  return read;
}

void RewardCodeRewards::Grant(const std::string& content) {
  auto read = RewardCodeContent::Read(content);
  if (!read) return;
  if (read->bp && !lk::BattlePassManager::IsPaidUser() && lk::BattlePassManager::Instance)
    lk::BattlePassManager::Instance->Supplement();
  // A code may carry the battle pass alone; without a non-null reward there is nothing to accept
  // or show.
  bool any = false;
  for (const auto& reward : read->rewards.mergeRewards) any = any || reward;
  if (!any) return;
  read->rewards.Accept("Reissue_Reward");
  // Accept comes first, because the window opens only when the pipeline already holds a reward.
  lk::GameRewardManager* pipeline = lk::GameRewardManager::Instance;
  if (pipeline && pipeline->HasReward()) pipeline->Show(lk::UIWindowManager::WindowMode::Pop);
}

void RegisterRewardCodes() {
  static RewardCodeRewards rewards;
  Seam<IRewardCodeRewards>::Install(rewards);
}

}  // namespace lk
