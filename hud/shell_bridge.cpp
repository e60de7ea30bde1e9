#include "hud/shell_bridge.h"

#include <memory>

#include "hud/activity_manager.h"
#include "hud/map_pop_manager.h"
#include "hud/per_day_logic_manager.h"
#include "shell/map_state.h"
#include "shell/merge_project_setting.h"
#include "shell/step_table.h"

namespace lk {

namespace {
// Made once by the start state and kept to the end of the process.
std::unique_ptr<ActivityManager> g_activities;
std::unique_ptr<RemindDotManager> g_remindDots;
}  // namespace

void RegisterHudWithShell() {
  StepTable& managers = ShellTables::StartManagers();
  managers.Register("ActivityManager", [] {
    if (ActivityManager::Instance) return;
    const auto project = MergeProjectSetting::GetCurrent();
    // The feature managers are made by the start state right after, so the action is empty.
    g_activities = std::make_unique<ActivityManager>(project.get(), [] {});
  });
  managers.Register("RemindDotManager", [] {
    if (!RemindDotManager::Instance()) g_remindDots = std::make_unique<RemindDotManager>();
  });
  managers.Register("AdsUnlockManager.Init", [] { AdsUnlockManager::Init(); });
  // Only the map's first load runs this step, after the HUD is shown.
  MapState::Steps().Register("MapPopManager.CheckPopWindow", [] {
    MapPopManager::AddPopInMapState();
    MapPopManager::CheckPopWindow();
  });
  ShellTables::Conditions().Register("MapPopManager.NeedPopWindow", [] { return MapPopManager::NeedPopWindow(); });
}

}  // namespace lk
