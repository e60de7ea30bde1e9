// Short vibration pulses. Phones play them; the desktop build has no motor and stays silent,
// while a recorder (tests, diagnostics) sees every pulse asked for.
#pragma once
#include <functional>

namespace engine {

enum class HapticType {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6
};

namespace Haptics {
void Play(HapticType type);
// Replaces the recorder; returns the previous one. Pass {} to stop recording.
using Recorder = std::function<void(HapticType)>;
Recorder SetRecorder(Recorder recorder);
}  // namespace Haptics

}  // namespace engine
