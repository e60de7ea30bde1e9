// The hot-air balloon in the running game: its manager among the start state's, its tick on the
// map, its daily reset, the window hooks that pause and resume it, and the side menu's flight.
#pragma once
#include <memory>

#include "app/game_managers.h"

namespace app {

// `made` gets the manager when the start managers make it.
std::unique_ptr<ProviderSet> ProvideHotAirBalloon(ManagerStack& made);

}  // namespace app
