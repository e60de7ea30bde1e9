// The side menu's wiring to the shop, the offers and the side games.
#pragma once

namespace app {

void RegisterMenuParts();

}  // namespace app
