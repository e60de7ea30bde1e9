// The engine side of the game loop. The platform (SDL window or headless) calls RunFrame once per
// frame; the game's loader component hooks its callbacks here. Per frame, in this order: input,
// fixed steps due, update, multi-frame tasks, late update, deferred destroys, drawing.
#pragma once
#include <exception>
#include <functional>
#include <string_view>

#include "engine/event.h"

namespace engine {

// An exception that escaped one part of a frame's work (`part` names it: "update", "tweens"...):
// logged as an error the first time that part fails with that text, and again at every tenfold
// repeat with the count, so a failure that comes back every frame neither floods the log nor
// goes unseen.
void ReportFrameException(std::string_view part, std::string_view what);

// Runs one part of a frame's work. A part that throws is logged and the frame goes on with its
// next part: one faulty handler costs its own work of that frame, not the game.
template <typename Work>
void GuardFramePart(std::string_view part, Work&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    ReportFrameException(part, e.what());
  } catch (...) {
    ReportFrameException(part, "an exception of no standard type");
  }
}

struct HostCallbacks {
  std::function<void()> update;            // the engine's frame callback
  std::function<void()> fixedUpdate;       // each fixed step (0.02 s of game time), before update
  std::function<void()> lateUpdate;        // after update and the task runner
  std::function<void(bool paused)> pause;  // focus lost (true) / regained (false)
  std::function<void()> quit;              // the window was closed or the frame limit reached
};

class Host {
 public:
  static Host& Get();
  void SetCallbacks(HostCallbacks cb) { cb_ = std::move(cb); }
  const HostCallbacks& callbacks() const { return cb_; }
  // One frame without input or drawing: what tests and the headless loop step through.
  // Advances nothing on the clock; callers move the clock first (Clock::BeginFrame/Advance).
  void StepLogic();
  // Also raises onFocusChanged (false when focus is lost, true when it comes back).
  void Pause(bool paused);
  // The application gaining (true) or losing (false) focus, for scene components.
  Event<void(bool hasFocus)> onFocusChanged;
  void Quit();
  // Drops the callbacks and the fixed-step backlog (tests).
  void Reset() {
    cb_ = {};
    fixedAccumulator_ = 0;
  }
  float fixedDeltaTime = 0.02f;
  // The frame rate the game asks for; the window waits out each frame to hold it (0: the
  // platform's own cap). Headless frames run back to back regardless.
  int targetFrameRate = 60;

 private:
  HostCallbacks cb_;
  double fixedAccumulator_ = 0;
};

}  // namespace engine
