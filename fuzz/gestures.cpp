// Gesture scripts (--gestures): the script parser, then every step fed to the input layer frame by
// frame as the launch loop does. Input: the script text.
//
// After any input: a bad script is refused naming its line and leaves the script it would replace
// as it was; a good one plays through the gesture recogniser without a crash.
#include <limits>

#include "engine/input.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  engine::ScriptedInput script;
  script.Tap(0.5, {10, 10});
  std::string error;
  if (!engine::ScriptedInput::Parse(std::string_view(reinterpret_cast<const char*>(data), size), script, error)) {
    lk::fuzz::Check(error.rfind("line ", 0) == 0, "a refused script does not name its line");
    lk::fuzz::Check(!script.Done(), "a refused script replaced the one before it");
    return 0;
  }
  engine::Input& input = engine::Input::Get();
  int gestures = 0;  // seen by the handlers, as the game's would be
  input.onTouchStart += ([&](const engine::Gesture&) { ++gestures; });
  input.onSwipe += ([&](const engine::Gesture&) { ++gestures; });
  input.onTouchUp += ([&](const engine::Gesture&) { ++gestures; });
  input.onSimpleTap += ([&](const engine::Gesture&) { ++gestures; });
  // Twenty seconds of frames at 30 per second, then whatever the script still holds at once.
  double now = 0;
  for (int frame = 0; frame < 600 && !script.Done(); ++frame, now += 1.0 / 30) {
    script.Feed(input, now);
    input.Update(now);
  }
  script.Feed(input, std::numeric_limits<double>::max());
  input.Update(now + 1);
  input.Reset();
  return 0;
}
