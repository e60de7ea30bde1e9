// The task strip's neighbours as this build has them: the currency panel's icons, the energy
// store, the piggy bank and its full window, flash sales and the level-up flag; the reward
// pipeline's view of the strip (gift button). Features this build does not have yet (side
// buttons, item bar, chain window, tutorial, race, ranking, extra stars, daily reward, level-up
// window) keep the strip's neutral answers.
#pragma once

namespace app {

void RegisterTaskStripParts();

}  // namespace app
