// Hands the game shell the board's settings records: the loader's load functions for the board's
// own records and the tunable numbers the profile reads.
#pragma once

namespace lk {

void RegisterBoardWithShell();
// The level table and the level-reward queue for the profile's level-ups (part of the above).
void RegisterLevelsWithShell();

}  // namespace lk
