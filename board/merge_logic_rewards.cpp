// The board's reward queue: items won but not yet placed wait here, newest first; the two forced
// items go straight onto the board, displacing the cheapest plain item when it is full. Also the
// level-up rewards held until an experience gain is complete, and the analytics of gained items.
#include <cmath>
#include <limits>

#include "board/config/merge_data_manager.h"
#include "board/game_utils.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "framework/game_debug.h"

namespace lk {
namespace {

using RewardItemPtr = std::shared_ptr<UserMergeData::RewardItem>;

const char* CollectName(MergeData::CollectType type) {
  switch (type) {
    case MergeData::CollectType::Coin:
      return "Coin";
    case MergeData::CollectType::Diamond:
      return "Diamond";
    case MergeData::CollectType::Exp:
      return "Exp";
    case MergeData::CollectType::Energy:
      return "Energy";
    case MergeData::CollectType::BP:
      return "BP";
    case MergeData::CollectType::Star:
      return "Star";
  }
  return "Coin";
}

}  // namespace

RewardItemPtr MergeLogic::BuildRewardEntry(const MergeReward& mergeReward, const std::string& source) {
  auto entry = std::make_shared<UserMergeData::RewardItem>();
  entry->mergeId = mergeReward.mergeId;
  if (MergeDataManager::Instance)
    entry->products = MergeDataManager::Instance->GetMergeRewardProducts(mergeReward.products, mergeReward.fixedOrder);
  if (!source.empty()) {
    LogAddRewardEvent(entry->mergeId, source);
    LogAddGiftEvent(entry->mergeId, source);
    for (int32_t p : entry->products) LogAddRewardEvent(p, source);
  }
  return entry;
}

void MergeLogic::AddRewardItem(std::shared_ptr<MergeReward> mergeReward, bool refresh, const std::string& source) {
  if (!mergeReward || !userMergeData) return;
  if (!TablesUsable()) {
    // The board is not saved while the item tables are unusable: the items wait in the save and
    // join the reward queue at the first board load that reads the tables.
    for (int32_t i = 0; i < mergeReward->count; ++i)
      UserMergeData::QueueBeforeLoad(*BuildRewardEntry(*mergeReward, source));
    GameDebug::LogError("MergeLogic", "the item tables are not loaded; item reward " +
                                          std::to_string(mergeReward->mergeId) + " x" +
                                          std::to_string(mergeReward->count) + " is kept for the board");
    return;
  }
  for (int32_t i = 0; i < mergeReward->count; ++i) {
    if (GameUtils::IsForceAddMergeItem(mergeReward->mergeId)) {
      ForceAddRewardItem(mergeReward, source);
      return;
    }
    auto& queue = userMergeData->rewardItems;
    queue.insert(queue.begin(), BuildRewardEntry(*mergeReward, source));
  }
  if (refresh && mergeView) mergeView->RefreshRewardItems();
}

void MergeLogic::ForceAddRewardItem(const std::shared_ptr<MergeReward>& mergeReward, const std::string& source) {
  if (!mergeReward || !userMergeData) return;
  for (int32_t i = 0; i < mergeReward->count; ++i) {
    RewardItemPtr entry = BuildRewardEntry(*mergeReward, source);
    Position cell = GetEmptyAreaPos();
    if (!cell.IsAvailable()) cell = GetMinValueNoTaskPos();
    if (!cell.IsAvailable()) {
      // Nothing on the board may give way: the forced items wait in the queue instead of being
      // lost. They go in directly, since queuing them as rewards would force them again.
      auto& queue = userMergeData->rewardItems;
      queue.insert(queue.begin(), entry);
      for (int32_t rest = i + 1; rest < mergeReward->count; ++rest)
        queue.insert(queue.begin(), BuildRewardEntry(*mergeReward, source));
      GameDebug::LogError("MergeLogic", "ForceAddRewardItem: no cell for " + std::to_string(mergeReward->mergeId) +
                                            ", " + std::to_string(mergeReward->count - i) + " queued");
      break;
    }
    MergeItemPtr old = GetAreaItem(cell.x, cell.y);
    if (!AddMergeItem(cell, entry->mergeId / 100, entry->mergeId % 100, false)) {
      // Refused: the cell keeps its item, and this unit waits in the queue like one with no cell.
      userMergeData->rewardItems.insert(userMergeData->rewardItems.begin(), entry);
      GameDebug::LogError("MergeLogic", "ForceAddRewardItem: " + std::to_string(entry->mergeId) + " refused at " +
                                            cell.ToString() + ", queued");
      continue;
    }
    if (old) {
      RemoveItemCount(old->MergeId(), 1);
      auto back = std::make_shared<MergeReward>();
      back->type = MergeReward::RewardType::MergeItem;
      back->count = 1;
      back->mergeId = old->MergeId();
      AddRewardItem(back, true, "");
    }
    if (!entry->products.empty()) SetItemProducts(cell, entry->products);
    if (IsPlaying() && mergeView) mergeView->AddItemToMergeArea(entry->mergeId, cell);
  }
  if (mergeView) mergeView->RefreshRewardItems();
}

Position MergeLogic::GetMinValueNoTaskPos() const {
  MergeDataManager* data = MergeDataManager::Instance;
  if (!data || !userMergeData) return Position::UnAvailablePos;
  Position best = Position::UnAvailablePos, bestPreferred = Position::UnAvailablePos;
  int32_t bestValue = std::numeric_limits<int32_t>::max(), bestPreferredValue = std::numeric_limits<int32_t>::max();
  const std::vector<std::shared_ptr<MergeTask::TaskItem>>* tasks =
      MergeTaskManager::Instance ? &MergeTaskManager::Instance->currentTasks : nullptr;
  auto taskAsksGroup = [tasks](int32_t group) {
    if (!tasks) return false;
    for (const auto& task : *tasks)
      for (const auto& collect : task->collects)
        if (collect && collect->mergeId / 100 == group) return true;
    return false;
  };
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      MergeItemPtr item = GetAreaItem(x, y);
      if (!item || item->GetMergeItemType() != UserMergeData::MergeItemType::Normal || !CanRemove(*item)) continue;
      // A forced item never gives way to another: queued again it would be forced back at once,
      // displacing itself without end.
      if (GameUtils::IsForceAddMergeItem(item->MergeId())) continue;
      const int32_t value = data->GetItemSellValue(item->MergeId());
      if (value < bestValue) {
        bestValue = value;
        best = Position(x, y);
      }
      if (!taskAsksGroup(item->groupId) && value < bestPreferredValue) {
        bestPreferredValue = value;
        bestPreferred = Position(x, y);
      }
    }
  return bestPreferred.IsAvailable() ? bestPreferred : best;
}

bool MergeLogic::AddRewardToArea() {
  if (IsBagOpen()) {
    CloseMergeBag();
    return true;
  }
  const Position cell = GetEmptyAreaPos();
  if (!cell.IsAvailable()) return false;
  if (!userMergeData || userMergeData->rewardItems.empty()) return true;
  RewardItemPtr entry = userMergeData->rewardItems.front();
  if (!AddMergeItem(cell, entry->mergeId / 100, entry->mergeId % 100, false)) {
    // Not a full board, so no board-full tip; the entry keeps its place for a later press.
    GameDebug::Log("MergeLogic", "AddRewardToArea: " + std::to_string(entry->mergeId) + " refused, kept queued");
    return true;
  }
  if (!entry->products.empty()) SetItemProducts(cell, entry->products);
  userMergeData->rewardItems.erase(userMergeData->rewardItems.begin());
  if (mergeView) mergeView->AddItemToMergeArea(entry->mergeId, cell);
  return true;
}

std::vector<RewardItemPtr>& MergeLogic::GetRewardItems() { return userMergeData->rewardItems; }

int32_t MergeLogic::GetRewardItemCount() const {
  return userMergeData ? static_cast<int32_t>(userMergeData->rewardItems.size()) : 0;
}

bool MergeLogic::HasRewardItem(int32_t id) const {
  if (!userMergeData) return false;
  for (const auto& entry : userMergeData->rewardItems)
    if (entry && entry->mergeId == id) return true;
  return false;
}

void MergeLogic::SaveLevelReward(const MergeRewardList& configRewards) {
  m_levelRewards.insert(m_levelRewards.end(), configRewards.begin(), configRewards.end());
}

void MergeLogic::SendLevelReward() {
  if (m_levelRewards.empty()) return;
  MergeRewardList rewards;
  rewards.swap(m_levelRewards);
  for (const auto& reward : rewards)
    if (reward) reward->Accept("LevelReward");
}

void MergeLogic::LogAddRewardEvent(int32_t id, const std::string& source) {
  MergeDataManager* data = MergeDataManager::Instance;
  IBoardRoadAnalytics* analytics = Seam<IBoardRoadAnalytics>::Find();
  if (!data || !analytics) return;
  const int32_t group = id / 100, level = id % 100;
  const float value = static_cast<float>(std::pow(2.0, level));
  if (const auto* special = data->GetSpecialConfig(group, level))
    analytics->LogEvent(std::string("SpecialItem:Get:") + MergeData::SpecialGameItemName(special->item) + ":" + source,
                        value);
  else if (const auto* collect = data->GetCollectConfig(group, level))
    analytics->LogEvent(std::string("ResourceItem:Get:") + CollectName(collect->type) + ":" + source, value);
}

void MergeLogic::LogAddGiftEvent(int32_t id, const std::string& source) {
  MergeDataManager* data = MergeDataManager::Instance;
  if (!data || !data->GetGiftConfig(id / 100, id % 100)) return;
  for (int32_t p : GetGiftProducts(id / 100, id % 100)) LogAddRewardEvent(p, source);
}

}  // namespace lk
