// What the game does before its first frame: the binary passes this to engine::Launch.
#pragma once

namespace app {
void Boot();

// Developer option: go straight to the start scene, without the first launch's intro video.
inline bool SkipIntro = false;
// Developer option of scripted runs: no tutorial is charged, as if every one had been played.
inline bool SkipTutorial = false;
}
