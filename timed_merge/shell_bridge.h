// The timed merge in the game: its record joins the settings load, the HUD's side-game page
// reaches its schedule and runs, the map state ticks the open run, the day change clears the
// guide flags, and a run reaches the room mask, the currency panel, the popups, the reward
// presentation and the analytics through the host below.
#pragma once

namespace lk {
void RegisterTimedMergeWithShell();
}
