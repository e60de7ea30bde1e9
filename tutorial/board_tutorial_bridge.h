// The tutorial's place in the game: the frame hook ticks the engine, the map state makes the
// overlay on its first load, saves the player at each tutorial's start and end and lets the engine
// charge and start on idle frames; the boards, the shell's gates and the profile reach the engine
// through its seams and conditions. The engine and the hint hands are made by the start managers.
#pragma once

namespace lk {

// `skipTutorials`: no tutorial is charged, as if every one had been played (scripted runs).
void RegisterTutorialWithBoards(bool skipTutorials);
// Every window that starts to show hides the hint hands, except the toast and the message box;
// called once the hint hands exist.
void WatchWindowsForHintHands();
// Before the engine and the hint hands go: drops the window watch and the save subscription.
void ForgetTutorialManagers();

}  // namespace lk
