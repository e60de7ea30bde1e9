// The merge race's wiring: its record, its manager made by the start state, its frame tick and
// save, and the seams it answers (the board's race questions, account deletion, analytics).
#pragma once
#include <memory>

#include "app/game_managers.h"

namespace app {

std::unique_ptr<ProviderSet> ProvideMergeRace(ManagerStack& made);

}  // namespace app
