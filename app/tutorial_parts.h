// The tutorial's place in the game: the start managers make the engine (with its data) and the
// hint hands, the frame hook ticks the engine, the map state makes the overlay on its first load,
// saves the player at each tutorial's start and end and lets the engine charge and start on idle
// frames; the boards and the profile reach the engine through its seams.
#pragma once

namespace app {

void RegisterTutorialParts();
// Drops the engine and the hint hands the start managers made (tests).
void ReleaseTutorialManagers();

}  // namespace app
