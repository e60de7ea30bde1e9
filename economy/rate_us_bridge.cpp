/*
 * Answers the rating window's calls by passing them on to the ads service, the reward manager and
 * the infinite-reward offer, testing those reached through a pointer first.
 */
#include "economy/rate_us_bridge.h"

#include "economy/offer_managers.h"
#include "economy/offer_windows.h"
#include "hud/game_reward_manager.h"
#include "services/kestrova_plugin.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

void RateUsNeighbours::ExtendInsertAdPlayTime() {
  if (lk::KestrovaPlugin::Ads) lk::KestrovaPlugin::Ads->ExtendInsertAdPlayTime();
}

// Without a reward manager nothing is appended or shown.
void RateUsNeighbours::GrantGoldRate(int32_t coins) {
  lk::GameRewardManager* pipeline = lk::GameRewardManager::Instance;
  if (!pipeline) return;
  pipeline->Append(lk::MergeReward::RewardType::Coin, coins, "GoldRate").RefreshResources(true);
  pipeline->Show(lk::UIWindowManager::WindowMode::Pop);
}

// Instance is tested before PopedToday is called through it.
bool RateUsNeighbours::InfiniteRewardDue() {
  return lk::InfiniteRewardManager::IsActive() && lk::InfiniteRewardManager::Instance &&
         !lk::InfiniteRewardManager::Instance->PopedToday();
}

void RateUsNeighbours::PopInfiniteReward() { lk::CurrentStateUI().Pop<lk::UIInfiniteReward>(); }

// The static object outlives this call, so the seam can keep using it.
void RegisterRateUs() {
  static RateUsNeighbours neighbours;
  Seam<IRateUsNeighbours>::Install(neighbours);
}

}  // namespace lk
