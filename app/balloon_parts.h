// The hot-air balloon in the running game: its manager among the start state's, its tick on the
// map, its daily reset, the window hooks that pause and resume it, and the side menu's flight.
#pragma once

namespace app {

void RegisterBalloonParts();

}  // namespace app
