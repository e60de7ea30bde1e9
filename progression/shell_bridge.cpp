#include "progression/shell_bridge.h"

#include <memory>

#include "progression/chains/new_chain_manager.h"
#include "progression/store/container_store_manager.h"
#include "progression/tasks/main_task_manager.h"
#include "progression/tasks/new_infinite_task_manager.h"
#include "progression/tasks/task_sources.h"
#include "progression/values/item_value_manager.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/setting_records.h"
#include "shell/step_table.h"

namespace lk {

namespace {
std::unique_ptr<ItemValueManager> g_itemValues;
std::unique_ptr<NewChainManager> g_newChains;
std::unique_ptr<ContainerStoreManager> g_store;
}  // namespace

void RegisterProgressionWithShell() {
  // The task coordinator finds its sources here when the map state creates it.
  MainTaskManager::RegisterSource();
  NewInfiniteTaskManager::RegisterSource();
  TaskSources::Install();

  StepTable& managers = ShellTables::StartManagers();
  managers.Register("ItemValueManager", [] {
    if (!ItemValueManager::Instance) g_itemValues = std::make_unique<ItemValueManager>();
  });
  managers.Register("ContainerStoreManager", [] {
    if (!ContainerStoreManager::Instance) g_store = std::make_unique<ContainerStoreManager>();
  });
  // The store is written only with the board, so that the two agree on disk.
  LocalUser::SetSaveParticipant(LocalUser::SaveParticipant::ContainerStore, [] {
    if (ContainerStoreManager::Instance) ContainerStoreManager::Instance->SaveUserData();
  });

  // Only the manager of the chain rule in force exists; it lives to the end of the process.
  StepTable& map = MapState::Steps();
  map.Register("ChainManager.Create", [] {
    const bool newRule = ChainSettingData::Instance && ChainSettingData::Instance->isNewRule;
    if (newRule && !NewChainManager::Instance) g_newChains = std::make_unique<NewChainManager>();
  });
  map.Register("ChainManager.CheckDisuse", [] {
    if (!NewChainManager::Instance) return;
    NewChainManager::Instance->TryDisuse();
    NewChainManager::Instance->TryRecoveryContainers();
  });
  ShellTables::MapFeatureTicks().Register("NewChainManager.OnUpdate", [] {
    if (NewChainManager::Instance) NewChainManager::Instance->OnUpdate();
  });
}

}  // namespace lk
