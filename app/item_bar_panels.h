// The item bar's event panels in the game: what they read of the battle pass, the weekly
// challenge, the merge race and the season ranking, and the windows their buttons open; each
// event banner's panel is registered with the bar here.
#pragma once
#include <memory>

#include "app/game_managers.h"

namespace lk {
class ItemBarEvents;
}

namespace app {

std::unique_ptr<ProviderSet> ProvideItemBarPanels();
// The bar's panels and flights while the bar exists, or none.
lk::ItemBarEvents* ItemBarEventsLoaded();
// The same only while the bar is on show.
lk::ItemBarEvents* ItemBarEventsShown();

}  // namespace app
