// The one clock everything time-dependent reads: scaled game time with its frame delta, unscaled
// time since start, and the calendar date. In virtual mode (tests, --fixed-dt runs) nothing reads
// the machine's clocks, so runs repeat exactly.
#pragma once
#include <cstdint>

#include "engine/datetime.h"

namespace engine {

class Clock {
 public:
  static Clock& Get();

  // Real mode: frames measure the steady clock, dates come from the system clock and time zone.
  void UseReal();
  // Virtual mode: time moves only through Advance(); dates start at `utcStart` and move with
  // unscaled time. Local time is UTC plus `localOffsetMinutes`.
  void UseVirtual(DateTime utcStart, int localOffsetMinutes = 0);
  // Real mode with a fixed frame delta, but the calendar starts at `utcStart` (local time = UTC)
  // and moves with the frames: a scripted run sees the same dates every time.
  void StartCalendarAt(DateTime utcStart);
  bool IsVirtual() const { return virtual_; }
  // In real mode, every frame lasts exactly `dt` of game time (0 = measure).
  void SetFixedDelta(float dt) { fixedDelta_ = dt; }

  // Starts a new frame: measures (or takes) the delta and moves all times on.
  void BeginFrame();
  // Virtual mode: moves time forward by `unscaledSeconds` as one frame.
  void Advance(double unscaledSeconds);
  // Virtual mode: jumps the calendar (not game time), e.g. to the next day.
  void SetUtcNow(DateTime utc);
  void SetLocalOffsetMinutes(int minutes) { localOffsetMinutes_ = minutes; }

  double Time() const { return time_; }  // scaled, since start
  float DeltaTime() const { return static_cast<float>(delta_); }
  double UnscaledTime() const { return unscaledTime_; }  // since start
  float UnscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  double RealtimeSinceStartup() const { return unscaledTime_; }
  int64_t FrameCount() const { return frameCount_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

  DateTime UtcNow() const;
  DateTime Now() const;  // local
  // Offset of local time from UTC at the given UTC instant, in ticks.
  int64_t LocalOffsetTicks(DateTime utc) const;

  // Back to a fresh virtual or real state with zero times (tests).
  void Reset();

 private:
  void Step(double unscaled);
  bool virtual_ = false;
  float fixedDelta_ = 0;
  float timeScale_ = 1;
  double time_ = 0, delta_ = 0, unscaledTime_ = 0, unscaledDelta_ = 0;
  int64_t frameCount_ = 0;
  int64_t lastSteadyNs_ = 0;
  int64_t virtualUtcTicks_ = 0;
  int localOffsetMinutes_ = 0;
  bool calendarFixed_ = false;
};

}  // namespace engine
