// Connects the seasonal events to the shell (the start state's managers, the records, the map's
// bundle conditions) and to the HUD (the calendar button and the map's popup queue).
#pragma once

namespace lk {

void RegisterEventsWithShell();

}  // namespace lk
