// The dance party's connections: its manager made with the start state's managers, its start-up
// on the map's load, the HUD's dance button, the board's tick and its part of the profile's save.
#pragma once

namespace lk::sideboards {

// Provides the dance party's seams and fills its slots in the shell's step tables.
void RegisterDanceParty();

}  // namespace lk::sideboards
