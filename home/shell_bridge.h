// Connects the home to the shell: its two configuration records join the settings load, the start
// state's room steps and start managers make the catalogue, the room order and the player's rooms,
// and the profile's star ladder reads room prices here.
#pragma once

namespace lk {

void RegisterHomeWithShell();
// Drops the player's rooms made by the start managers (tests).
void ReleaseHomeManagers();

}  // namespace lk
