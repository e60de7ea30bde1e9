// The merge level that opens each level-gated feature, read from its own record: the map state
// fetches a feature's window bundle from two levels below it, on entering and at every level-up.
#pragma once
#include <memory>

#include "app/game_managers.h"

namespace app {

std::unique_ptr<ProviderSet> ProvideFeatureOpenLevels();

}  // namespace app
