// What the shell asks of the seasonal competitions: the level that opens the ranking, for the
// map state's level-gated bundle fetch.
#pragma once

namespace lk {
void RegisterCompetitionWithShell();
}
