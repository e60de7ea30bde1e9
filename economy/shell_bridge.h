// Hands the game shell's settings loader the load functions of the economy's twelve records.
#pragma once

namespace lk {

void RegisterEconomyWithShell();

}  // namespace lk
