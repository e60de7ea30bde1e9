// The economy's side of the tutorial's seams: the daily deals and the shop, booster and energy
// windows its steps and triggers reach.
#pragma once

namespace lk {
void RegisterEconomyWithTutorial();
}
