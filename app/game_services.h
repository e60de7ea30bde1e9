// The binary's side of the shell's seams: forwards what the shell asks to the features this build
// has (the mobile-services hub, the energy and shop, the board's records) and puts each real
// manager into its slot of the shell's tables.
#pragma once
#include <string>

namespace app {

// Registers everything once, before the loader is created.
void RegisterGame();

// Developer option: enter the main board once the map state has first loaded (until the HUD's
// start button does it).
inline bool EnterBoardOnLoad = false;

// Command-line overrides of the cloud server's base URL and application id (empty: the
// deployment settings' own), so the game can play against any compatible server.
inline std::string CloudUrl;
inline std::string CloudAppId;

}  // namespace app
