/*
 * Passes each pulse to the one recorder shared by all callers, and does nothing while none is set.
 */
#include "engine/haptics.h"

#include <utility>

namespace engine::Haptics {

namespace {
Recorder& CurrentRecorder() {
  static Recorder recorder;
  return recorder;
}
}  // namespace

void Play(HapticType type) {
  if (CurrentRecorder()) CurrentRecorder()(type);
}

Recorder SetRecorder(Recorder recorder) { return std::exchange(CurrentRecorder(), std::move(recorder)); }

}  // namespace engine::Haptics
