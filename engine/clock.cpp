/*
 * Turns the length of each frame into scaled and unscaled time and moves the calendar along with
 * it. BeginFrame and Advance both end in Step, which moves the times, the calendar and the frame
 * count together. UtcNow answers from the stored calendar when it is virtual or fixed and from the
 * system clock otherwise, and Now adds the local offset to that.
 */
#include "engine/clock.h"

#include <chrono>
#include <ctime>

namespace engine {

Clock& Clock::Get() {
  static Clock clock;
  return clock;
}

void Clock::UseReal() {
  virtual_ = false;
  // Zero means no earlier reading, so the next measured frame gets a delta of 0 rather than the
  // time since some old frame.
  lastSteadyNs_ = 0;
}

void Clock::UseVirtual(DateTime utcStart, int localOffsetMinutes) {
  virtual_ = true;
  virtualUtcTicks_ = utcStart.Ticks();
  localOffsetMinutes_ = localOffsetMinutes;
}

void Clock::StartCalendarAt(DateTime utcStart) {
  calendarFixed_ = true;
  virtualUtcTicks_ = utcStart.Ticks();
  localOffsetMinutes_ = 0;
}

void Clock::Reset() {
  time_ = delta_ = unscaledTime_ = unscaledDelta_ = 0;
  frameCount_ = 0;
  lastSteadyNs_ = 0;
  timeScale_ = 1;
}

void Clock::Step(double unscaled) {
  if (unscaled < 0) unscaled = 0;
  unscaledDelta_ = unscaled;
  unscaledTime_ += unscaled;
  delta_ = unscaled * timeScale_;
  time_ += delta_;
  ++frameCount_;
  // The calendar follows unscaled time, so a time scale of 0 stops the game but not the date.
  if (virtual_ || calendarFixed_) virtualUtcTicks_ += static_cast<int64_t>(unscaled * TimeSpan::kTicksPerSecond);
}

void Clock::BeginFrame() {
  if (virtual_) return;  // virtual time moves only through Advance()
  if (fixedDelta_ > 0) {
    Step(fixedDelta_);
    return;
  }
  int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  double dt = lastSteadyNs_ == 0 ? 0.0 : (now - lastSteadyNs_) / 1e9;
  lastSteadyNs_ = now;
  // A long stall (debugger, suspended laptop) must not turn into one giant game step.
  if (dt > 0.25) dt = 0.25;
  Step(dt);
}

void Clock::Advance(double unscaledSeconds) { Step(unscaledSeconds); }

void Clock::SetUtcNow(DateTime utc) { virtualUtcTicks_ = utc.Ticks(); }

DateTime Clock::UtcNow() const {
  if (virtual_ || calendarFixed_) return DateTime(virtualUtcTicks_, DateTimeKind::Utc);
  auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // A tick is 100 ns, hence the division.
  return DateTime(DateTime::kUnixEpochTicks + ns / 100, DateTimeKind::Utc);
}

int64_t Clock::LocalOffsetTicks(DateTime utc) const {
  if (virtual_ || calendarFixed_) return static_cast<int64_t>(localOffsetMinutes_) * TimeSpan::kTicksPerMinute;
  std::time_t t = static_cast<std::time_t>((utc.Ticks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond);
  std::tm lt{};
  localtime_r(&t, &lt);
  return static_cast<int64_t>(lt.tm_gmtoff) * TimeSpan::kTicksPerSecond;
}

DateTime Clock::Now() const {
  DateTime u = UtcNow();
  return DateTime(u.Ticks() + LocalOffsetTicks(u), DateTimeKind::Local);
}

}  // namespace engine
