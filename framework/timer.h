// The game's own clocks and deferred calls. Both clocks start at 0 and move only when the game's
// frame hook advances them, so work deferred with AddDelayFunc waits while no frames run (the
// application in the background). An instance is a millisecond stopwatch on the game clock.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace lk {

enum class TimerEnum : int32_t { ERunning = 0, EStop = 1 };

class Timer {
 public:
  using Action = std::function<void()>;
  using Condition = std::function<bool()>;

  // A pending call. Callbacks are shared so a pass can hold one safely while it runs, even if the
  // callback changes the pending list; `id` tells entries apart for the removal step.
  struct DelayAction {
    double startTime = 0;
    std::shared_ptr<const Condition> condition;
    std::shared_ptr<const Action> action;
    uint64_t id = 0;
  };

  // The clocks add up frame deltas in double: a float sum drifts within hours at 60 frames a
  // second and stops advancing after a few days, and timed calls would then never fire. The
  // reads below still hand out float.
  static inline double s_currentTime = 0;
  static inline double s_currentGameTime = 0;
  static inline float s_deltaTime = 0;
  static inline float s_deltaGameTime = 0;

  // The frame hook's advance of both clocks by the frame's scaled delta, in the fixed order.
  static void AdvanceClocks(float delta);

  static void AddDelayFunc(float time, Action action);
  static void AddIntervalFunc(Condition condition);
  static void AddDelayFunc(Condition condition, Action action);
  static void ClearDelayTask();
  static void Update();

  static float GetGameTimeSinceStartUp() { return static_cast<float>(s_currentGameTime); }
  static float GetSysTimeSinceStartUp() { return s_currentTime == 0.0 ? 0.2f : static_cast<float>(s_currentTime); }
  static int64_t millisecondNow() { return static_cast<int64_t>(s_currentGameTime * 1000.0); }

  static void StartTicker(int i);
  static void LogTick(int i, std::string_view str);

  // Back to the state at process start: clocks 0, nothing pending, tick marks 0 (tests).
  static void ResetForTests();
  static size_t PendingCount() { return m_delayActoinList.size(); }

  Timer() = default;
  void Play() { m_startTime = millisecondNow(); }
  void Stop() { m_startTime = -1; }
  TimerEnum GetState() const { return m_startTime == -1 ? TimerEnum::EStop : TimerEnum::ERunning; }
  int64_t GetTime() const { return millisecondNow() - m_startTime; }
  void Adjust(int64_t val) { m_startTime -= val; }

 private:
  static void Append(double startTime, std::shared_ptr<const Condition> condition,
                     std::shared_ptr<const Action> action);

  static inline std::vector<DelayAction> m_delayActoinList;
  static inline std::vector<uint64_t> m_removeList;  // ids of the entries that fired this pass
  static inline std::array<int32_t, 100> ticker{};
  static inline uint64_t s_nextId = 0;

  int64_t m_startTime = -1;
};

}  // namespace lk
