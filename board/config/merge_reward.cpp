/*
 * Turns rewards into pipeline calls, display strings and comparisons. Both Accept methods look up
 * the pipeline first and, when none is found, log the source tag and credit nothing. A bundle
 * shows either its gift box or its first reward, borrowing that reward's own icon and count text;
 * the icon of a merge item comes from the table manager.
 */
#include "board/config/merge_reward.h"

#include "board/config/merge_data_manager.h"
#include "board/config/reward_pipeline.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
constexpr const char* kTag = "MergeReward";
}

std::shared_ptr<MergeReward> MergeReward::Copy() const {
  auto copy = std::make_shared<MergeReward>();
  copy->type = type;
  copy->count = count;
  copy->fixedOrder = fixedOrder;
  copy->mergeId = mergeId;
  copy->products = products;
  return copy;
}

void MergeReward::Accept(std::string_view sources) const {
  if (!Seam<IGameRewardManager>::Find()) {
    GameDebug::LogError(kTag, "No reward pipeline to credit the reward from " + std::string(sources));
    return;
  }
  Seam<IGameRewardManager>::Find()->Append(*this, sources);
}

std::string MergeReward::GetRewardIcon() const {
  switch (type) {
    case RewardType::Star:
      return "c_build_1";
    case RewardType::Diamond:
      return "s_showdiamond";
    case RewardType::Heart:
      return "s_showenergy";
    case RewardType::Exp:
      return "s_showexp";
    case RewardType::MergeItem:
      return MergeDataManager::Instance ? MergeDataManager::Instance->GetItemIcon(mergeId) : std::string();
    case RewardType::Coin:
      return "s_showcoin";
    case RewardType::RacePoint:
      return "c_racepoint";
    // BP ends up here, so callers must expect an empty icon name.
    default:
      return std::string();
  }
}

std::string MergeReward::GetCountStr() const { return "x" + std::to_string(count); }

bool MergeReward::IsEquals(const MergeReward* obj) const {
  if (!obj) return false;
  if (obj->count != count || obj->products.size() != products.size() || obj->fixedOrder != fixedOrder ||
      obj->type != type)
    return false;
  // mergeId counts for items only: two Coin rewards with different ids still match.
  return type != RewardType::MergeItem || obj->mergeId == mergeId;
}

bool MergeReward::IsSame(const MergeReward* obj) const {
  if (!obj || obj->type != type) return false;
  return type != RewardType::MergeItem || obj->mergeId == mergeId;
}

std::string MergeRewards::GetIconStr() const {
  // With iconId 3 the result is "c_gift_3" and GetCountStr is empty; with 0 both describe the
  // first reward, and an empty list or a null first entry gives empty text.
  if (iconId >= 1) return "c_gift_" + std::to_string(iconId);
  if (mergeRewards.empty() || !mergeRewards.front()) return std::string();
  return mergeRewards.front()->GetRewardIcon();
}

std::string MergeRewards::GetCountStr() const {
  if (iconId >= 1) return std::string();
  if (mergeRewards.empty() || !mergeRewards.front()) return std::string();
  return mergeRewards.front()->GetCountStr();
}

void MergeRewards::Accept(std::string_view sources) const {
  if (!Seam<IGameRewardManager>::Find()) {
    GameDebug::LogError(kTag, "No reward pipeline to credit the rewards from " + std::string(sources));
    return;
  }
  for (const auto& reward : mergeRewards)
    if (reward) Seam<IGameRewardManager>::Find()->Append(*reward, sources);
  // Null entries were skipped above; the box id follows the last reward even when it is 0 or the
  // list is empty.
  Seam<IGameRewardManager>::Find()->BoxId(iconId);
}

}  // namespace lk
