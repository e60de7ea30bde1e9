/*
 * Forwards what happens on a level-up to the features that react to it: chains, sub tasks, offers,
 * the map bundle and analytics. It keeps no state and decides no order; the caller behind
 * ILevelUpFeatures chooses which steps to run. Chain and analytics calls are skipped when their
 * receiver does not exist.
 */
#include "economy/level_up_features.h"

#include "economy/economy_seams.h"
#include "economy/offer_managers.h"
#include "progression/chains/chain_manager.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/tasks/sub_task_manager.h"
#include "services/kestrova_plugin.h"
#include "shell/map_state.h"

namespace lk {

void LevelUpFeatures::NewChainOnLevelUp(bool onInit) {
  if (NewChainManager::Instance) NewChainManager::Instance->OnLevelUp(onInit);
}
void LevelUpFeatures::ChainOnLevelUp() {
  if (ChainManager::Instance) ChainManager::Instance->OnLevelUp();
}
bool LevelUpFeatures::SubTaskIsActive() { return SubTaskManager::IsActive(); }
// Asks only whether the manager object has been made, while SubTaskIsActive asks the manager's
// static check, so neither answer replaces the other.
bool LevelUpFeatures::SubTaskExists() { return SubTaskManager::Instance != nullptr; }
void LevelUpFeatures::SubTaskCreateAndStart() { SubTaskManager::CreateAndStart(); }
bool LevelUpFeatures::StartGiftIsActive() { return StartGiftManager::IsActive(); }
void LevelUpFeatures::StartGiftStartCountDown() { StartGiftManager::StartCountDown(); }
bool LevelUpFeatures::FlashSalesIsActive() { return FlashSalesManager::IsActive(); }
void LevelUpFeatures::FlashSalesInit() { FlashSalesManager::Init(); }
void LevelUpFeatures::EnergyBoosterDetectActive() { EnergyBoosterManager::DetectActive(); }
void LevelUpFeatures::MapTryLoadBundle() { MapState::TryLoadBundle(); }
void LevelUpFeatures::TAOnLevelUp(int32_t level) {
  if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->OnLevelUp(level);
}

// Find gives null when no analytics is installed, and the level is then dropped, not stored for
// later.
void LevelUpFeatures::SetUser_curr_level(int32_t level) {
  if (auto* a = Seam<IMergeEventAnalytics>::Find()) a->SetUser_curr_level(level);
}
void LevelUpFeatures::Track_LevelUp(int32_t level) {
  if (auto* a = Seam<IMergeEventAnalytics>::Find()) a->Track_LevelUp(level);
}

void RegisterLevelUpFeatures() {
  // A static, so the installed object outlives this call.
  static LevelUpFeatures features;
  Seam<ILevelUpFeatures>::Install(features);
}

}  // namespace lk
