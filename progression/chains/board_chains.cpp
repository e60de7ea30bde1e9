/*
 * Answers the board's questions about chains, generators, task cooldown and collection by passing
 * them to the managers that own the data. One stateless object sits behind the IBoardChains seam,
 * and most calls look up the manager's Instance afresh, so a manager may appear or go away between
 * calls.
 */
#include "progression/chains/board_chains.h"

#include "board/board_seams.h"
#include "progression/chains/chain_manager.h"
#include "progression/store/item_manual_manager.h"
#include "progression/tasks/new_infinite_task_manager.h"
#include "shell/setting_records.h"

namespace lk {

namespace {

class BoardChains : public IBoardChains {
 public:
  bool WaittingPopDisuseChain() override {
    return ChainManager::Instance && ChainManager::Instance->WaittingPopDisuseChain();
  }
  void OnEndDisuseChain() override {
    if (ChainManager::Instance) ChainManager::Instance->OnEndDisuseChain();
  }
  // True when a special-container config names this group; without loaded settings no group counts
  // as special.
  bool IsSpContainerGroup(int32_t groupId) override {
    const SpContainerSettingData* s = SpContainerSettingData::Instance.get();
    if (!s) return false;
    for (const auto& config : s->configs)
      if (config.containerGroup == groupId) return true;
    return false;
  }
  bool HasInfiniteTaskManager() override { return NewInfiniteTaskManager::Instance != nullptr; }
  float GetDifficultTime() override { return NewInfiniteTaskManager::GetDifficultTime(); }
  void ItemManualLoadData() override {
    if (ItemManualManager::Instance) ItemManualManager::Instance->LoadData();
  }
  void ItemManualOnItemClaimed(int32_t itemId) override {
    if (ItemManualManager::Instance) ItemManualManager::Instance->OnItemClaimed(itemId);
  }
  void ItemManualOnItemMerged(int32_t itemId) override {
    if (ItemManualManager::Instance) ItemManualManager::Instance->OnItemMerged(itemId);
  }
};

}  // namespace

// The seam receives a function-local static, built on the first call and kept until process exit,
// so a repeated call installs the same object.
void ProvideBoardChains() {
  static BoardChains chains;
  Seam<IBoardChains>::Install(chains);
}

}  // namespace lk
