// Where the cells of whichever side board is in play lie, for the board's shared helpers: the
// timed board, a sub-game's board and the dance board. It lives with the timed merge, the highest
// of the three, so that it sees them all.
#pragma once

namespace lk {
void RegisterSideBoardGeometry();
}
