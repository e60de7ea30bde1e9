// Binds the currency panel and the reward pipeline to the energy store and the shop windows.
#pragma once

namespace lk {

// Registers Seam<IHudHearts>::Find() and Seam<IHudOffers>::Find(); safe to call more than once.
void RegisterEconomyWithHud();

}  // namespace lk
