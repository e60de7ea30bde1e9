// The seasonal ranking in the game: its settings records, its manager made by the start managers
// and ticked by the map, its windows, the HUD's ranking button and its analytics events.
#pragma once
#include <memory>

#include "app/game_managers.h"

namespace app {

std::unique_ptr<ProviderSet> ProvideSeasonRanking(ManagerStack& made);

}  // namespace app
