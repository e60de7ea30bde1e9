/*
 * Checks the text and filtering of GameDebug's log lines and the run-once rule of SafeCall. The
 * log test fixes the clock and collects lines through a sink; the other passes one std::function
 * field to SafeCall repeatedly.
 */
#include "framework/game_debug.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"

namespace {
// The sink keeps a pointer to this object, so it must not be copied or moved; the destructor
// removes the sink.
struct Captured {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  Captured() {
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) { lines.emplace_back(l, std::string(t)); });
  }
  ~Captured() { engine::Log::SetSink({}); }
};
}  // namespace

TEST(GameDebug, LineShapeAndCloseLogKeepsErrors) {
  auto& clock = engine::Clock::Get();
  clock.Reset();
  clock.UseVirtual(engine::DateTime(2026, 1, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc));
  clock.Advance(12.5);
  Captured cap;
  lk::GameDebug::Log("MapState", "Unload");
  lk::GameDebug::Log("Empty");
  lk::GameDebug::LogError("DB", std::string("broken"));
  lk::GameDebug::Log("Num", 42);
  lk::GameDebug::CloseLog = true;
  lk::GameDebug::Log("X", "y");
  lk::GameDebug::DebugTrace("X", "y");
  lk::GameDebug::LogError("X", "y");
  // Reset before the assertions, because a failing ASSERT returns early and would leave the static
  // switch on for later tests.
  lk::GameDebug::CloseLog = false;
  ASSERT_EQ(cap.lines.size(), 5u);
  EXPECT_EQ(cap.lines[0].second, "<KestrovaApp><MapState>---[12.5]---Unload");
  EXPECT_EQ(cap.lines[1].second, "<KestrovaApp><Empty>---[12.5]---");
  EXPECT_EQ(cap.lines[2].first, engine::LogLevel::Error);
  EXPECT_EQ(cap.lines[3].second, "<KestrovaApp><Num>---[12.5]---42");
  EXPECT_EQ(cap.lines[4].first, engine::LogLevel::Error);  // written with the log closed
  EXPECT_EQ(cap.lines[4].second, "<KestrovaApp><X>---[12.5]---y");
  clock.Reset();
}

TEST(SafeCall, RunsOnceAndKeepsARearmedAction) {
  std::function<void(int)> field;
  lk::SafeCall::Call(field, 1);  // empty: nothing
  std::vector<int> seen;
  field = [&](int v) {
    seen.push_back(v);
    // The action refills its own field while running, so Call must empty the field before the
    // call, not after. The value 2 is stored as is, 3 runs the refilled action and gives 30, and 4
    // finds nothing.
    field = [&](int w) { seen.push_back(w * 10); };
  };
  lk::SafeCall::Call(field, 2);
  ASSERT_TRUE(field);
  lk::SafeCall::Call(field, 3);
  EXPECT_FALSE(field);
  lk::SafeCall::Call(field, 4);
  EXPECT_EQ(seen, (std::vector<int>{2, 30}));
}
