// Connects the game's own analytics to the shell: its start-up and frame slots (A/B tests, the
// SDK start, the developer switches, the login and first-map events, the per-frame commit) and
// the loaders of the two analytics records.
#pragma once

namespace lk {

// Once at boot, before the loader is made: makes the developer switches from the developer
// configuration and fills the shell's slots.
void RegisterAnalyticsWithShell();

}  // namespace lk
