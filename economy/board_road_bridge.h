// Hands the main board the player's energy, profile and currencies, the economy's offers and
// passes, and the analytics services, so that the board's rules spend and report for real.
#pragma once

namespace lk {

void RegisterEconomyWithBoard();
void UnregisterEconomyFromBoard();

}  // namespace lk
