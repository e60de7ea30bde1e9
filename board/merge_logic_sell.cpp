// Selling the selected item for coins and undoing the last sale, on the page shown.
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
// Takes the item at the selected cell off the board or the open bag page, pays its price in coins,
// and can reverse that sale. Both directions share m_removedItem, which holds the sold item, and
// m_selectPos, which names the cell. The undo reads m_selectPos again when it runs and ends by
// clearing both.
constexpr const char* kTag = "MergeLogic";

// Sale and undo both work out the price here from the item's group and level. Without a data
// manager it is 0, and a price of 0 or less moves no coins either way.
int32_t SellPrice(const UserMergeData::MergeItem& item) {
  return MergeDataManager::Instance ? MergeDataManager::Instance->GetSellPrice(item.groupId, item.mergeLevel) : 0;
}

void LogDesignEvent(const std::string& name) {
  if (Seam<IBoardRoadAnalytics>::Find()) Seam<IBoardRoadAnalytics>::Find()->LogEvent(name);
}
}  // namespace

void MergeLogic::RemoveSelectItem() {
  const Position cell = m_selectPos;
  MergeItemPtr item = cell.IsAvailable() ? GetMergeItem(cell) : nullptr;
  if (!item) {
    GameDebug::LogError(kTag, "RemoveSelectItem: no item at the selected cell " + cell.ToString());
    return;
  }
  // Overwrites any earlier sale, so just the latest one can be undone.
  m_removedItem = item;
  const bool bag = IsBagOpen();
  SetMergeItem(cell, nullptr, bag);
  if (mergeView) {
    if (bag)
      mergeView->RefreshBag(cell);
    else
      mergeView->RefreshItem(cell);
  }
  const int32_t price = SellPrice(*item);
  if (price > 0) {
    if (Seam<IBoardProfile>::Find()) Seam<IBoardProfile>::Find()->AddCoin(price, "CellItem", false);
    if (mergeView) mergeView->PlayCollectResEffect(cell, MergeReward::RewardType::Coin, price, nullptr);
  }
  const std::string name = MergeDataManager::Instance ? MergeDataManager::Instance->GetItemNickName(item->groupId) : "";
  LogDesignEvent("MergeGame:SellItem:" + name);
}

void MergeLogic::GetRemovedItemBack() {
  if (!m_removedItem) {
    GameDebug::LogError(kTag, "GetRemovedItemBack: no sale to undo");
    return;
  }
  // The coins come back first: an undo that cannot take them must not hand the item back, or a
  // player short of coins would keep both.
  const int32_t price = SellPrice(*m_removedItem);
  if (price > 0) {
    IBoardProfile* profile = Seam<IBoardProfile>::Find();
    if (!profile || !profile->UseCoin(price, "GetCellItemBack")) {
      GameDebug::LogError(kTag, "GetRemovedItemBack: " + std::to_string(price) +
                                    " coins could not be taken back; the sale of " +
                                    std::to_string(m_removedItem->MergeId()) + " stands");
      return;
    }
  }
  const Position cell = m_selectPos;
  const bool bag = IsBagOpen();
  if (cell.IsAvailable()) {
    // Something may have landed in the cell since the sale. It goes to the reward list as one
    // merge item, because the write below would otherwise replace it.
    if (MergeItemPtr arrived = GetMergeItem(cell)) {
      auto reward = std::make_shared<MergeReward>();
      reward->type = MergeReward::RewardType::MergeItem;
      reward->mergeId = arrived->MergeId();
      reward->count = 1;
      AddRewardItem(reward, true, "");
    }
  }
  SetMergeItem(cell, m_removedItem, bag);
  if (mergeView && cell.IsAvailable()) {
    if (bag)
      mergeView->RefreshBag(cell);
    else
      mergeView->RefreshItem(cell);
  }
  // A positive price reaches this line only after the check above found a profile.
  if (price > 0) Seam<IBoardProfile>::Find()->RefreshUseCoin(price);
  LogDesignEvent("MergeGame:UndoSellItem");
  // A second undo now stops at the first check, so the item cannot come back twice.
  m_removedItem = nullptr;
  SetSelectPos(Position::UnAvailablePos, false);
}

}  // namespace lk
