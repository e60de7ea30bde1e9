// The chain information window's wiring: the offers and reward pipeline it sells through, and the
// one way every board window opens it.
#pragma once
#include <memory>

#include <cstdint>
#include "app/game_managers.h"

namespace app {

// From the item bar, a task card or the container store (which offers no purchase).
void OpenChainInfo(int32_t groupId, int32_t mergeLevel);
std::unique_ptr<ProviderSet> ProvideChainInfoNeighbours();

}  // namespace app
