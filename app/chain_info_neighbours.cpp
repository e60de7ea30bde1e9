/*
 * Gives the chain information window its access to the flash sale, the reward pipeline and the
 * shop, and decides whether that window may sell. The adapter keeps no state: its calls forward to
 * managers or to the current state's UI. OpenChainInfo is the way in, while the provider set owns
 * the adapter and offers it under its interface.
 */
#include "app/chain_info_neighbours.h"

#include "board_screen/windows/ui_container_store.h"
#include "board_screen/windows/ui_merge_item_info.h"
#include "economy/offer_managers.h"
#include "economy/shop_windows.h"
#include "hud/game_reward_manager.h"
#include "shell/windows/state_ui_access.h"
#include "ui/ui_window_manager.h"

namespace app {

namespace {

// The flash sale, the reward pipeline and the shop for the chain information window.
class ChainInfoNeighbours : public lk::IChainInfoNeighbours {
 public:
  bool FlashSaleActive() override { return lk::FlashSalesManager::IsActive(); }
  bool FlashSaleInited() override { return lk::FlashSalesManager::inited; }
  bool FlashSaleHasItem(int32_t id) override { return lk::FlashSalesManager::HasCollectItem(id); }
  bool FlashSaleHasSubItem(int32_t id) override { return lk::FlashSalesManager::HasCollectSubItem(id); }
  int32_t FlashSaleCost(int32_t id) override { return lk::FlashSalesManager::GetSaleItemCost(id); }
  // Narrows the price's reward type to yes or no: true for Diamond, false for the other types.
  bool FlashSaleCostsDiamonds(int32_t id) override {
    return lk::FlashSalesManager::GetSaleItemCostType(id) == lk::MergeReward::RewardType::Diamond;
  }
  void FlashSaleBought(int32_t id) override { lk::FlashSalesManager::OnBuyId(id); }
  void FinishRewards() override {
    if (lk::GameRewardManager::Instance) lk::GameRewardManager::Instance->Finished();
  }
  void PopShopOnTop() override {
    if (lk::UIShop* shop = lk::CurrentStateUI().PopSub<lk::UIShop>()) shop->SetTop();
  }
};

}  // namespace

void OpenChainInfo(int32_t groupId, int32_t mergeLevel) {
  // The store's own cells explain a chain without selling on it.
  auto* ui = lk::UIWindowManager::Instance;
  // With no window manager this is false, so the window opens as it does outside the store.
  const bool fromStore = ui && ui->HasLoad<lk::UIContainerStore>() && ui->IsActive<lk::UIContainerStore>();
  // OpenChainInfo(3, 2) ends in Open(3, 2, true, false) over an active store, and in Open(3, 2,
  // true, true) elsewhere.
  lk::UIMergeItemInfo::Open(groupId, mergeLevel, true, !fromStore);
}

std::unique_ptr<ProviderSet> ProvideChainInfoNeighbours() {
  struct Set : ProviderSet {
    ChainInfoNeighbours neighbours;
    Set() { Provide<lk::IChainInfoNeighbours>(neighbours); }
  };
  return std::make_unique<Set>();
}

}  // namespace app
