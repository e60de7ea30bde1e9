// The side menu's wiring to the shop, the offers and the side games.
#pragma once
#include <memory>

#include "app/game_managers.h"

namespace app {

std::unique_ptr<ProviderSet> ProvideSideMenuFeatures();

}  // namespace app
