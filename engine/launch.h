// The game's run loop. The binary creates the platform, says how to boot the game and hands over:
// per frame the clock moves on, input is read and turned into UI events and gestures, the host
// steps the logic (fixed steps, update, tweens, tasks, late update, deferred destroys), the scene
// is drawn and the frame presented.
#pragma once
#include <functional>
#include <string>

namespace engine {

class Platform;
class Renderer;

struct LaunchOptions {
  int frames = 0;          // stop after this many frames; 0 runs until the window closes or quit
  std::string screenshot;  // PNG of the last frame, written before returning
  float fixedDt = 0;       // every frame lasts exactly this much game time; 0 measures real time
  std::string gestures;    // file of scripted pointer steps (ScriptedInput::Parse), fed as they fall due
  // File that gets one line per frame: its work in milliseconds, the images it decoded, then what
  // it loaded as "kind:name" words (engine/frame_notes.h).
  std::string frameTimes;
  // Developer option for tests: every `sampleEvery`-th frame (the first included) is written to
  // `sampleDir` as frame_NNNNNN.png (the frame's index). 0 writes none.
  int sampleEvery = 0;
  std::string sampleDir;
};

// Runs `boot` once, then frames until the end; the process exit code (0, or 1 when the
// screenshot could not be written or the gesture file could not be read).
int Launch(Platform& platform, const LaunchOptions& options, const std::function<void()>& boot);

// Ends the running loop after the current frame (the game quitting itself).
void RequestQuit();
// Whether the game asked to quit since the loop started (or since the last CancelQuitRequest);
// tests read it instead of ending a loop they do not run.
bool QuitRequested();
void CancelQuitRequest();

// Called at the start of every frame of the loop with its number; does nothing (a mark for
// profilers).
void FrameBoundary(int frame);

// One frame's drawing of the main scene through every camera (BuildFrameDrawList).
void DrawFrame(Renderer& renderer);

}  // namespace engine
