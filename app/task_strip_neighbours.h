// The task strip's neighbours: the currency panel's icons, the energy store, the piggy bank and
// its full window, flash sales, the task daily reward, the ranking, the chain window, the item bar
// and the tutorial; the reward pipeline's view of the strip (gift button); what the level-up
// window asks of the board's buttons, the HUD and the offers.
#pragma once
#include <memory>

#include "app/game_managers.h"

namespace app {

std::unique_ptr<ProviderSet> ProvideTaskStripNeighbours();

}  // namespace app
