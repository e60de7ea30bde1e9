// Hands the game shell the board's settings records: the loader's load functions for the board's
// own records and the tunable numbers the profile reads.
#pragma once

namespace lk {

void RegisterBoardWithShell();

}  // namespace lk
