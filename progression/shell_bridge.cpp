/*
 * Connects the progression managers to the shell by filling its tables with callbacks; apart from
 * the task sources and board chains, which are installed at once, nothing is created here. The
 * start-up steps build the value, manual and store managers, the map steps build one chain manager
 * and run its retirement checks, and the frame ticks drive it. The callbacks look up each Instance
 * when they run, so registration may come before the managers exist.
 */
#include "progression/shell_bridge.h"

#include <memory>

#include "progression/chains/board_chains.h"
#include "progression/chains/chain_manager.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/chains/star_tax_manager.h"
#include "progression/store/container_store_manager.h"
#include "progression/store/item_manual_manager.h"
#include "progression/tasks/elite_task_manager.h"
#include "progression/tasks/main_task_manager.h"
#include "progression/tasks/new_infinite_task_manager.h"
#include "progression/tasks/sp_container_task_manager.h"
#include "progression/tasks/sub_task_manager.h"
#include "progression/tasks/task_sources.h"
#include "progression/values/item_value_manager.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/setting_records.h"
#include "shell/step_table.h"

namespace lk {

namespace {
// These pointers own the managers that the steps below create, while other code reaches them
// through Instance. At process exit they are destroyed in reverse order of declaration, the store
// first and the item values last.
std::unique_ptr<ItemValueManager> g_itemValues;
std::unique_ptr<NewChainManager> g_newChains;
std::unique_ptr<ChainManager> g_oldChains;
std::unique_ptr<ItemManualManager> g_itemManual;
std::unique_ptr<ContainerStoreManager> g_store;
}  // namespace

void RegisterProgressionWithShell() {
  // The task coordinator finds its sources here when the map state creates it.
  MainTaskManager::RegisterSource();
  NewInfiniteTaskManager::RegisterSource();
  SubTaskManager::RegisterSource();
  EliteTaskManager::RegisterSource();
  SpContainerTaskManager::RegisterSource();
  TaskSources::Install();
  ProvideBoardChains();
  StarTaxManager::OldRuleAverangeDifficult = [] {
    return ChainManager::Instance ? ChainManager::Instance->GetAverangeDifficult() : 1.0f;
  };

  StepTable& managers = ShellTables::StartManagers();
  managers.Register("ItemValueManager", [] {
    if (!ItemValueManager::Instance) g_itemValues = std::make_unique<ItemValueManager>();
  });
  managers.Register("ItemManualManager", [] {
    if (!ItemManualManager::Instance) g_itemManual = std::make_unique<ItemManualManager>();
  });
  managers.Register("ContainerStoreManager", [] {
    // The check lets the step run again without harm: the constructor throws when an Instance
    // already exists.
    if (!ContainerStoreManager::Instance) g_store = std::make_unique<ContainerStoreManager>();
  });
  // The store is written only with the board, so that the two agree on disk.
  LocalUser::SetSaveParticipant(LocalUser::SaveParticipant::ContainerStore, [] {
    if (ContainerStoreManager::Instance) ContainerStoreManager::Instance->SaveUserData();
  });

  // Only the manager of the chain rule in force exists; it lives to the end of the process.
  StepTable& map = MapState::Steps();
  map.Register("ChainManager.Create", [] {
    // The rule is read when the step runs, not at registration, because the chain settings may not
    // be loaded before then. Missing settings count as the old rule.
    const bool newRule = ChainSettingData::Instance && ChainSettingData::Instance->isNewRule;
    if (newRule && !NewChainManager::Instance) g_newChains = std::make_unique<NewChainManager>();
    if (!newRule && !ChainManager::Instance) g_oldChains = std::make_unique<ChainManager>();
  });
  map.Register("SubTaskManager.InitRunningData", [] {
    if (SubTaskManager::IsActive()) SubTaskManager::CreateAndStart();
  });
  map.Register("ChainManager.CheckDisuse", [] {
    if (ChainManager::Instance) ChainManager::Instance->CheckDisuse(false);
    if (!NewChainManager::Instance) return;
    // Retirement comes before recovery, so TryRecoveryContainers works with chain states that are
    // already up to date.
    NewChainManager::Instance->TryDisuse();
    NewChainManager::Instance->TryRecoveryContainers();
  });
  // Both ticks are registered because the rule is not yet decided here; the one whose manager was
  // not created finds a null Instance and does nothing.
  ShellTables::MapFeatureTicks().Register("ChainManager.OnUpdate", [] {
    if (ChainManager::Instance) ChainManager::Instance->OnUpdate();
  });
  ShellTables::MapFeatureTicks().Register("NewChainManager.OnUpdate", [] {
    if (NewChainManager::Instance) NewChainManager::Instance->OnUpdate();
  });
}

}  // namespace lk
