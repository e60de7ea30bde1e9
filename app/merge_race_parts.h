#pragma once

// The merge race's wiring: its record, its manager made by the start state, its frame tick and
// save, and the seams it answers (the board's race questions, account deletion, analytics).
void RegisterMergeRace();
