// The rating window's neighbours: the interstitial cooldown, the coins of the store request with a
// reward and the infinite-reward offer.
#pragma once
#include "shell/windows/ui_rate_us.h"

namespace lk {

class RateUsNeighbours : public lk::IRateUsNeighbours {
 public:
  void ExtendInsertAdPlayTime() override;
  void GrantGoldRate(int32_t coins) override;
  bool InfiniteRewardDue() override;
  void PopInfiniteReward() override;
};

// Provides Seam<IRateUsNeighbours>.
void RegisterRateUs();

}  // namespace lk
