// The side boards' connections: the HUD's side-game page, the shared board geometry and lock
// sprites, the map state's settlement, tick and day change, and the profile's save.
#pragma once

namespace lk::sideboards {

// Provides the side boards' seams and fills their slots in the shell's step tables.
void RegisterSideBoards();

}  // namespace lk::sideboards
