// The run's goal (the last task of the ladder): the markers of its items, its payment and the close
// of the run in one step, the flight of its items into the sub-game's window; and the sale of an
// item with its undo.
#include <algorithm>

#include "board/config/merge_data_manager.h"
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
void AddOnce(std::vector<int32_t>& list, int32_t id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}
}  // namespace

void SubGameLogic::MarkTask(const MergeTask::TaskItem& task, bool) {
  bool allFound = true;
  for (const auto& c : task.collects) {
    if (GetAreaItemCount(c->mergeId) >= 1)
      AddOnce(CanCollectID, c->mergeId);
    else
      allFound = false;
  }
  if (allFound)
    for (const auto& c : task.collects) AddOnce(CanFinishID, c->mergeId);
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
  TakeWantedItems(std::move(wanted), [&](Position cell) {
    const engine::Vector3 target =
        windows ? windows->GetCollectPos(static_cast<int32_t>(Kind()), k) : engine::Vector3{};
    ++k;
    if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) {
      a->GALogEvent("SubGameSettlement:" + name + "3");
      a->AppLogEvent("SubGameSettlement_" + name + "3", {});
    }
    mergeView->PlayCollect(cell, target, [live = LiveToken()] {
      if (*live) static_cast<SubGameLogic*>(*live)->ChangeFlow(GameFlow::Win);
    });
    SetMergeItem(cell, MergeItemPtr());
    mergeView->RefreshItem(cell.x, cell.y);
  });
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
  if (!m_removedItem || !Position::IsAvailable(m_selectPos.x, m_selectPos.y) || GetAreaItem(m_selectPos) || !Config())
    return;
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
