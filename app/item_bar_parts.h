// The item bar's tabs wired to the battle pass, the weekly challenge, the race, the dance party
// and the ranking.
#pragma once

namespace app {

void RegisterItemBarParts();

}  // namespace app
