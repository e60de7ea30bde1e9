// Hands the game shell the mobile-services hub's analytics facades and purchase totals, which the
// shell (lower in the layering) reaches only through its seams.
#pragma once

namespace lk {

// Registers the hub's side of the shell's analytics seam; call once the hub is prepared.
void RegisterServicesWithShell();
void UnregisterServicesFromShell();

}  // namespace lk
