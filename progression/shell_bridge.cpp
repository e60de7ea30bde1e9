#include "progression/shell_bridge.h"

#include <memory>

#include "progression/values/item_value_manager.h"
#include "shell/step_table.h"

namespace lk {

namespace {
std::unique_ptr<ItemValueManager> g_itemValues;
}  // namespace

void RegisterProgressionWithShell() {
  StepTable& managers = ShellTables::StartManagers();
  managers.Register("ItemValueManager", [] {
    if (!ItemValueManager::Instance) g_itemValues = std::make_unique<ItemValueManager>();
  });
}

}  // namespace lk
