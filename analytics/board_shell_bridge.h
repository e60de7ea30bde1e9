// The shell's side of the board's main road: the project code, the manual-reward switch and the
// camera that shows the board, through which touches become board points; and the board's place
// in the profile's save routine.
#pragma once

namespace lk {

void RegisterBoardRoadShell();

}  // namespace lk
