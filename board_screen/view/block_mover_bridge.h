// The board rules' flights of one item view to another cell (a translator's material), played by
// the main board's item views.
#pragma once

namespace lk {

// Provides IBoardBlockMover for the run.
void RegisterBoardBlockMover();

}  // namespace lk
