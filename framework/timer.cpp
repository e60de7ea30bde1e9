#include "framework/timer.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
// Milliseconds since the system started, as a wrapping 32-bit count. On the virtual clock it is
// the clock's unscaled time, so runs on it repeat exactly.
int32_t SystemTickCount() {
  auto& clock = engine::Clock::Get();
  int64_t ms;
  if (clock.IsVirtual()) {
    ms = static_cast<int64_t>(clock.RealtimeSinceStartup() * 1000.0);
  } else {
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
             .count();
  }
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

bool ValidTicker(int i) {
  if (i >= 0 && i < 100) return true;
  GameDebug::LogError("Timer", "ticker index out of range: " + std::to_string(i));
  return false;
}
}  // namespace

void Timer::AdvanceClocks(float delta) {
  s_currentGameTime += delta;
  s_deltaGameTime = delta;
  s_currentTime += delta;
  s_deltaTime = delta;
}

void Timer::Append(double startTime, std::shared_ptr<const Condition> condition, std::shared_ptr<const Action> action) {
  m_delayActoinList.push_back(DelayAction{startTime, std::move(condition), std::move(action), ++s_nextId});
}

void Timer::AddDelayFunc(float time, Action action) {
  if (!action) {
    GameDebug::LogError("Timer", "AddDelayFunc without an action");
    return;
  }
  if (time == 0.0f) {
    action();
    return;
  }
  Append(s_currentTime + time, nullptr, std::make_shared<const Action>(std::move(action)));
}

void Timer::AddIntervalFunc(Condition condition) {
  if (!condition) return;
  Append(0, std::make_shared<const Condition>(std::move(condition)), nullptr);
}

void Timer::AddDelayFunc(Condition condition, Action action) {
  if (!condition) return;
  Append(0, std::make_shared<const Condition>(std::move(condition)),
         action ? std::make_shared<const Action>(std::move(action)) : nullptr);
}

void Timer::ClearDelayTask() { m_delayActoinList.clear(); }

void Timer::Update() {
  // The length is read again before each entry: entries appended by a callback are visited in
  // this pass, and a ClearDelayTask from a callback ends it.
  for (size_t i = 0; i < m_delayActoinList.size(); ++i) {
    const DelayAction& e = m_delayActoinList[i];
    if (!e.condition && !(s_currentTime > e.startTime)) continue;
    // Hold the callbacks: running them may reallocate or empty the list.
    const std::shared_ptr<const Condition> condition = e.condition;
    const std::shared_ptr<const Action> action = e.action;
    const uint64_t id = e.id;
    try {
      if (condition) {
        if (!(*condition)()) continue;
      }
      // Marked before the action runs: an entry that fired goes even if its action fails.
      m_removeList.push_back(id);
      if (action) (*action)();
    } catch (const std::exception& ex) {
      if (m_removeList.empty() || m_removeList.back() != id) m_removeList.push_back(id);
      GameDebug::LogError("Timer", std::string("deferred call failed: ") + ex.what());
    } catch (...) {
      if (m_removeList.empty() || m_removeList.back() != id) m_removeList.push_back(id);
      GameDebug::LogError("Timer", "deferred call failed");
    }
  }
  if (m_removeList.empty()) return;
  // Ids grow with registration, and the walk visits entries in that order, so one merge pass
  // removes them all.
  std::sort(m_removeList.begin(), m_removeList.end());
  size_t r = 0, out = 0;
  for (size_t i = 0; i < m_delayActoinList.size(); ++i) {
    while (r < m_removeList.size() && m_removeList[r] < m_delayActoinList[i].id) ++r;
    if (r < m_removeList.size() && m_removeList[r] == m_delayActoinList[i].id) {
      ++r;
      continue;
    }
    if (out != i) m_delayActoinList[out] = std::move(m_delayActoinList[i]);
    ++out;
  }
  m_delayActoinList.resize(out);
  m_removeList.clear();
}

void Timer::StartTicker(int i) {
  if (!ValidTicker(i)) return;
  ticker[static_cast<size_t>(i)] = SystemTickCount();
}

void Timer::LogTick(int i, std::string_view str) {
  if (!ValidTicker(i)) return;
  const int32_t now = SystemTickCount();
  const int32_t took =
      static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(ticker[static_cast<size_t>(i)]));
  std::string line = "LogTick: ";
  line += str;
  line += " takes ";
  line += std::to_string(took);
  engine::Log::Info(line);
  ticker[static_cast<size_t>(i)] = now;
}

void Timer::ResetForTests() {
  s_currentTime = s_currentGameTime = 0;
  s_deltaTime = s_deltaGameTime = 0;
  m_delayActoinList.clear();
  m_removeList.clear();
  ticker.fill(0);
}

}  // namespace lk
