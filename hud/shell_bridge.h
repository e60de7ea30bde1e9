// Puts the calendar, the popup queue and the daily markers into the shell's slots: the start
// state makes the calendar, the reminder dots and the ad counter with the other managers; the map
// state registers its popups on its first load and offers the queue its chance each frame.
#pragma once

namespace lk {

void RegisterHudWithShell();

}  // namespace lk
