// The board's questions about the old-rule retirement popup, the special generators, the
// generated tasks' cooldown factor and the collection book, answered by whichever of those
// managers exists.
#pragma once

namespace lk {

// Provides the board's chain seam for the rest of the process.
void ProvideBoardChains();

}  // namespace lk
