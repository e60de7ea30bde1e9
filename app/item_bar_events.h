// The item bar's tabs wired to the battle pass, the weekly challenge, the race, the dance party
// and the ranking.
#pragma once
#include <memory>

#include "app/game_managers.h"

namespace app {

// The item bar's event tabs and the side menu's dots.
std::unique_ptr<ProviderSet> ProvideItemBarEvents();

}  // namespace app
