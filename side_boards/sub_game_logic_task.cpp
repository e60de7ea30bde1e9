// The free-item counts the run's goal is tested against, the goal itself (paid and the run closed
// in one step), the flight of its items into the sub-game's window, the resource items a double tap collects, and the sale and its undo.
#include <algorithm>
#include <map>

#include "board/config/merge_data_manager.h"
#include "economy/heart_manager.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "side_boards/sub_game_logic.h"
#include "side_boards/sub_game_manager.h"

namespace lk::sideboards {

namespace {
const MergeDataManager* Config() { return MergeDataManager::Instance; }
void GA(const std::string& name) {
  if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) a->GALogEvent(name);
}
}  // namespace

void SubGameLogic::RefreshItemCount() {
  dictItemCount.clear();
  for (const auto& item : userMergeData->mergeItems.Cells())
    if (item && item->GetLockType() == UserMergeData::LockType::Normal) ++dictItemCount[item->MergeId()];
  OnItemCountChange();
}

void SubGameLogic::AddItemCount(int32_t mergeId, int32_t count) {
  dictItemCount[mergeId] += count;
  OnItemCountChange();
}

void SubGameLogic::RemoveItemCount(int32_t mergeId, int32_t count) {
  auto it = dictItemCount.find(mergeId);
  if (it != dictItemCount.end()) {
    it->second -= count;
    if (it->second < 1) dictItemCount.erase(it);
  }
  OnItemCountChange();
}

int32_t SubGameLogic::GetAreaItemCount(int32_t mergeId) const {
  auto it = dictItemCount.find(mergeId);
  return it == dictItemCount.end() ? 0 : it->second;
}

void SubGameLogic::OnItemCountChange() {
  CanCollectID.clear();
  CanFinishID.clear();
  const auto& tasks = userMergeData->GetTasks();
  if (tasks.empty()) return;
  const auto& task = *tasks.back();
  bool allFound = true;
  for (const auto& c : task.collects) {
    if (GetAreaItemCount(c->mergeId) >= 1) {
      if (std::find(CanCollectID.begin(), CanCollectID.end(), c->mergeId) == CanCollectID.end())
        CanCollectID.push_back(c->mergeId);
    } else {
      allFound = false;
    }
  }
  if (allFound)
    for (const auto& c : task.collects)
      if (std::find(CanFinishID.begin(), CanFinishID.end(), c->mergeId) == CanFinishID.end()) CanFinishID.push_back(c->mergeId);
  // A task that asks for nothing is no goal.
  bool met = !task.collects.empty();
  for (const auto& c : task.collects) {
    const auto need = std::count_if(task.collects.begin(), task.collects.end(),
                                    [&](const auto& other) { return other->mergeId == c->mergeId; });
    if (GetAreaItemCount(c->mergeId) < need) met = false;
  }
  if (met && m_currentFlow == GameFlow::Playing) m_currentFlow = GameFlow::FinishTask;
  if (mergeView) mergeView->OnItemCountChange();
}

bool SubGameLogic::CanCollect(int32_t mergeId) const {
  return std::find(CanCollectID.begin(), CanCollectID.end(), mergeId) != CanCollectID.end();
}

bool SubGameLogic::CanFinishTask(int32_t mergeId) const {
  return std::find(CanFinishID.begin(), CanFinishID.end(), mergeId) != CanFinishID.end();
}

void SubGameLogic::FinishTask() {
  const auto& tasks = userMergeData->GetTasks();
  if (tasks.empty()) return;
  const auto& task = *tasks.back();
  std::vector<int32_t> wanted;
  for (const auto& c : task.collects) wanted.push_back(c->mergeId);
  const std::string name = Name(Kind());
  for (const auto& reward : task.rewards) reward->Accept(name);
  // Paid, so the run is over in the save from here on: a save before the flights land must neither
  // keep the board nor leave the run open for a second win.
  SubGameManager::SetFinished(Kind(), true);
  userMergeData->ClearUserData();
  ISubGameWindows* windows = Seam<ISubGameWindows>::Find();
  int32_t k = 0;
  for (int32_t x = 0; x < BlockCountX && !wanted.empty(); ++x)
    for (int32_t y = 0; y < BlockCountY && !wanted.empty(); ++y) {
      if (!HasGridDatas(x, y)) continue;
      const MergeItemPtr item = userMergeData->mergeItems(x, y);
      if (!item || item->lockLevel != 0) continue;
      auto it = std::find(wanted.begin(), wanted.end(), item->MergeId());
      if (it == wanted.end()) continue;
      const engine::Vector3 target = windows ? windows->GetCollectPos(static_cast<int32_t>(Kind()), k) : engine::Vector3{};
      ++k;
      if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) {
        a->GALogEvent("SubGameSettlement:" + name + "3");
        a->AppLogEvent("SubGameSettlement_" + name + "3", {});
      }
      mergeView->PlayCollect(Position(x, y), target, [] {
        if (Instance) Instance->ChangeFlow(GameFlow::Win);
      });
      wanted.erase(it);
      SetMergeItem(Position(x, y), MergeItemPtr());
      mergeView->RefreshItem(x, y);
    }
}

bool SubGameLogic::CollectItem(Position position) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item || item->GetLockType() != UserMergeData::LockType::Normal || item->rewardCd > 0 || !Config()) return false;
  const MergeData::CollectItem* collect = Config()->GetCollectConfig(item->groupId, item->mergeLevel);
  if (!collect) return false;
  static const char* kTypeNames[] = {"Coin", "Diamond", "Exp", "Energy", "BP", "Star"};
  const auto t = static_cast<int32_t>(collect->type);
  GA(std::string("ResourceItem:Use:") + (t >= 0 && t < 6 ? kTypeNames[t] : "Unknown") + ":" + std::to_string(item->mergeLevel));
  SetMergeItem(position, MergeItemPtr());
  auto completion = [] {
    IBoardTutorialStep* step = Seam<IBoardTutorialStep>::Find();
    if (step && step->CurrentKind() == IBoardTutorialStep::Kind::WaitingDoubleClickItem) step->CallBack();
  };
  LocalUser* user = LocalUser::Current;
  switch (collect->type) {
    case MergeData::CollectType::Coin:
      if (user) user->AddCoin(collect->count, "CollectItem", false);
      mergeView->PlayCollectResEffect(position, CollectRewardType::Coin, collect->count, completion);
      break;
    case MergeData::CollectType::Diamond:
      if (user) user->AddMoney(collect->count, "CollectItem");
      mergeView->PlayCollectResEffect(position, CollectRewardType::Diamond, collect->count, completion);
      break;
    case MergeData::CollectType::Exp:
      if (user) user->AddMergeExp(collect->count, "CollectItem", false);
      mergeView->PlayCollectResEffect(position, CollectRewardType::Exp, collect->count, completion);
      break;
    case MergeData::CollectType::Energy:
      HeartManager::AddHeart(collect->count, "EnergyItem", false);
      mergeView->PlayCollectResEffect(position, CollectRewardType::Heart, collect->count, completion);
      break;
    default: break;
  }
  mergeView->CollectItem(*item, position);
  Select(Position::UnAvailablePos, false);
  return true;
}

void SubGameLogic::RemoveSelectItem() {
  const MergeItemPtr item = GetAreaItem(m_selectPos);
  if (!item || !Config()) return;
  m_removedItem = item;
  SetMergeItem(m_selectPos, MergeItemPtr());
  mergeView->RefreshItem(m_selectPos.x, m_selectPos.y);
  const int32_t price = Config()->GetSellPrice(item->groupId, item->mergeLevel);
  if (price > 0 && LocalUser::Current) {
    LocalUser::Current->AddCoin(price, "CellItem", false);
    mergeView->PlayCollectResEffect(m_selectPos, CollectRewardType::Coin, price, nullptr);
  }
  GA("MergeGame:SellItem:" + Config()->GetItemNickName(item->groupId));
}

void SubGameLogic::GetRemovedItemBack() {
  if (!m_removedItem || !Position::IsAvailable(m_selectPos.x, m_selectPos.y) || GetAreaItem(m_selectPos) || !Config()) return;
  const int32_t price = Config()->GetSellPrice(m_removedItem->groupId, m_removedItem->mergeLevel);
  if (price > 0) {
    // The coins paid for the item must come back with it, or the undo would duplicate them.
    if (!LocalUser::Current || !LocalUser::Current->UseCoin(price, "GetCellItemBack")) return;
    LocalUser::RefreshUseCoin(price);
  }
  SetMergeItem(m_selectPos, m_removedItem);
  mergeView->RefreshItem(m_selectPos.x, m_selectPos.y);
  GA("MergeGame:UndoSellItem");
  m_removedItem = nullptr;
  Select(Position::UnAvailablePos, false);
}

}  // namespace lk::sideboards
