#include "progression/shell_bridge.h"

#include <memory>

#include "progression/chains/new_chain_manager.h"
#include "progression/tasks/main_task_manager.h"
#include "progression/tasks/task_sources.h"
#include "progression/values/item_value_manager.h"
#include "shell/map_state.h"
#include "shell/setting_records.h"
#include "shell/step_table.h"

namespace lk {

namespace {
std::unique_ptr<ItemValueManager> g_itemValues;
std::unique_ptr<NewChainManager> g_newChains;
}  // namespace

void RegisterProgressionWithShell() {
  // The task coordinator finds its sources here when the map state creates it.
  MainTaskManager::RegisterSource();
  TaskSources::Install();

  StepTable& managers = ShellTables::StartManagers();
  managers.Register("ItemValueManager", [] {
    if (!ItemValueManager::Instance) g_itemValues = std::make_unique<ItemValueManager>();
  });

  // Only the manager of the chain rule in force exists; it lives to the end of the process.
  StepTable& map = MapState::Steps();
  map.Register("ChainManager.Create", [] {
    const bool newRule = ChainSettingData::Instance && ChainSettingData::Instance->isNewRule;
    if (newRule && !NewChainManager::Instance) g_newChains = std::make_unique<NewChainManager>();
  });
  map.Register("ChainManager.CheckDisuse", [] {
    if (NewChainManager::Instance) NewChainManager::Instance->TryDisuse();
  });
  ShellTables::MapFeatureTicks().Register("NewChainManager.OnUpdate", [] {
    if (NewChainManager::Instance) NewChainManager::Instance->OnUpdate();
  });
}

}  // namespace lk
