/*
 * Drives the static Timer scheduler by hand and checks when delayed calls and polled predicates
 * run, when their entries go, and what the clocks read. Time moves only through AdvanceClocks, and
 * entries are looked at by Update, so a test decides exactly which pass sees which time. A timed
 * entry fires when the clock is strictly past its due time. The stopwatch test reads the same
 * clocks, while the tick log is measured on engine::Clock and needs that clock made virtual.
 */
#include "framework/timer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"

using lk::Timer;
using lk::TimerEnum;

namespace {

// Timer's queue and clocks are static and shared by all tests, so they are reset both before and
// after each one.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { Timer::ResetForTests(); }
  void TearDown() override {
    Timer::ResetForTests();
    // Sinks set by the tests refer to their local vectors and must not outlive them.
    engine::Log::SetSink({});
    engine::Clock::Get().Reset();
  }
  // One frame of the game's hook: clocks first, then the pass.
  static void Frame(float dt) {
    // The order matters: a pass run before the advance would compare due times with the previous
    // frame's clock.
    Timer::AdvanceClocks(dt);
    Timer::Update();
  }
  std::vector<std::string> fired;
  // The action holds this fixture's pointer, so it must not run after the fixture is gone.
  Timer::Action Record(std::string name) {
    return [this, name] { fired.push_back(name); };
  }
};

TEST_F(TimerTest, TimedEntriesFireOnlyOnceTheClockHasPassedThem) {
  Timer::AddDelayFunc(0, Record("zero"));
  EXPECT_EQ(fired, (std::vector<std::string>{"zero"}));  // inside the call
  EXPECT_EQ(Timer::PendingCount(), 0u);

  Timer::AddDelayFunc(0.0001f, Record("tiny"));
  // Unlike a delay of 0, a negative one is queued and waits for the next pass, even though it is
  // already overdue.
  Timer::AddDelayFunc(-1.0f, Record("negative"));
  EXPECT_EQ(fired.size(), 1u);
  Timer::Update();  // clock still 0: due time 0.0001 not passed; -1 is
  EXPECT_EQ(fired, (std::vector<std::string>{"zero", "negative"}));
  Frame(0.016f);
  EXPECT_EQ(fired, (std::vector<std::string>{"zero", "negative", "tiny"}));
  EXPECT_EQ(Timer::PendingCount(), 0u);
}

TEST_F(TimerTest, DueTimeEqualToClockDoesNotFire) {
  Timer::AdvanceClocks(1.0f);
  Timer::AddDelayFunc(0.5f, Record("a"));  // due at exactly 1.5
  Frame(0.5f);
  // 1, 0.5 and 1.5 are exact in binary floating point, so this is true equality and not a near
  // miss.
  ASSERT_EQ(Timer::s_currentTime, 1.5f);
  EXPECT_TRUE(fired.empty());
  Frame(0.001f);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, EqualEntriesBothFireAndBothGo) {
  auto same = Record("same");
  Timer::AddDelayFunc(1.0f, same);
  // Equal due time and equal action still make two entries; the last frame shows that neither was
  // left behind.
  Timer::AddDelayFunc(1.0f, same);
  Frame(2.0f);
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_EQ(Timer::PendingCount(), 0u);
  Frame(1.0f);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TimerTest, EntriesAddedDuringAPass) {
  // The pass runs at clock 1.0. The condition added inside it is already true and runs in the same
  // pass; the timed call is due at 1.001 and has to wait for the frame at 2.0.
  Timer::AddDelayFunc(0.1f, [this] {
    fired.push_back("outer");
    Timer::AddDelayFunc([] { return true; }, Record("condition"));
    Timer::AddDelayFunc(0.001f, Record("timed"));
  });
  Frame(1.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"outer", "condition"}));
  Frame(1.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"outer", "condition", "timed"}));
}

TEST_F(TimerTest, PredicatePolledEachPassUntilTrue) {
  int polls = 0;
  // An interval entry stays until its predicate returns true: the third poll ends it, so five
  // frames still give 3 polls.
  Timer::AddIntervalFunc([&] { return ++polls == 3; });
  int runs = 0;
  Timer::AddDelayFunc([&] { return polls >= 2; }, [&] { ++runs; });
  for (int i = 0; i < 5; ++i) Frame(0.016f);
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Timer::PendingCount(), 0u);
}

TEST_F(TimerTest, ClearFromCallbackEndsThePass) {
  Timer::AddDelayFunc(0.1f, [this] {
    fired.push_back("clear");
    Timer::ClearDelayTask();
  });
  // Due in the same pass as the clearing entry, but behind it, so it must be dropped without
  // running.
  Timer::AddDelayFunc(0.1f, Record("later"));
  Frame(1.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"clear"}));
  EXPECT_EQ(Timer::PendingCount(), 0u);
}

// Decision: a failing callback or predicate is logged under "Timer" and its entry goes; the rest
// of the pass goes on, and nothing that fired fires again.
TEST_F(TimerTest, FailingCallbackIsLoggedAndNeverFiresAgain) {
  std::vector<std::string> errors;
  engine::Log::SetSink([&](engine::LogLevel l, std::string_view t) {
    if (l == engine::LogLevel::Error) errors.emplace_back(t);
  });
  int throwsRun = 0;
  Timer::AddDelayFunc(0.1f, Record("before"));
  // Stands between two good entries, so the test shows that the pass carries on after the throw.
  Timer::AddDelayFunc(0.1f, [&] {
    ++throwsRun;
    throw std::runtime_error("bad");
  });
  Timer::AddIntervalFunc([]() -> bool { throw std::runtime_error("bad predicate"); });
  Timer::AddDelayFunc(0.1f, Record("after"));
  EXPECT_NO_THROW(Frame(1.0f));
  EXPECT_EQ(fired, (std::vector<std::string>{"before", "after"}));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("<Timer>"), std::string::npos);
  EXPECT_NE(errors[0].find("bad"), std::string::npos);
  Frame(1.0f);
  EXPECT_EQ(throwsRun, 1);
  EXPECT_EQ(Timer::PendingCount(), 0u);
}

TEST_F(TimerTest, ClockReads) {
  // Before the first advance the system clock reads 0.2 and the game clock 0. The advance by 0.05
  // replaces that 0.2 instead of adding to it, after which both clocks agree.
  EXPECT_FLOAT_EQ(Timer::GetSysTimeSinceStartUp(), 0.2f);
  EXPECT_FLOAT_EQ(Timer::GetGameTimeSinceStartUp(), 0.0f);
  Timer::AdvanceClocks(0.05f);
  EXPECT_FLOAT_EQ(Timer::GetSysTimeSinceStartUp(), 0.05f);
  EXPECT_EQ(Timer::s_currentGameTime, Timer::s_currentTime);
  EXPECT_FLOAT_EQ(Timer::s_deltaTime, 0.05f);
  EXPECT_FLOAT_EQ(Timer::s_deltaGameTime, 0.05f);
  Timer::AdvanceClocks(1.2f);
  // 0.05 s and 1.2 s add up to 1.25 s, read here in milliseconds.
  EXPECT_EQ(Timer::millisecondNow(), 1250);
}

TEST_F(TimerTest, ClocksKeepTimeOverDaysAtSixtyFramesASecond) {
  // A week of frames: a float sum runs slow within a day, fast after three, and stops after six.
  constexpr float kFrame = 1.0f / 60;
  // 60 frames a second for 3600 seconds: 216000 frames.
  constexpr int kFramesPerHour = 60 * 60 * 60;
  for (int hours : {18, 73, 150}) {
    SCOPED_TRACE(hours);
    Timer::ResetForTests();
    for (int i = 0; i < hours * kFramesPerHour; ++i) Timer::AdvanceClocks(kFrame);
    // Built from the rounded float step, so the rounding of 1/60 itself does not count as drift.
    // The tolerance below is one millionth: about 0.065 s at 18 hours and 0.54 s at 150.
    const double expected = static_cast<double>(hours) * kFramesPerHour * kFrame;
    EXPECT_NEAR(Timer::GetGameTimeSinceStartUp(), expected, expected * 1e-6);
    EXPECT_NEAR(Timer::GetSysTimeSinceStartUp(), expected, expected * 1e-6);
    Timer::AddDelayFunc(1.0f, Record("late"));
    // Sixty frames make about one second; the extra one lets the clock get past the due time.
    for (int i = 0; i < 61 && fired.empty(); ++i) Frame(kFrame);
    EXPECT_EQ(fired, std::vector<std::string>{"late"}) << "a timed call still fires about a second later";
    // Without this the next round's loop would see "late" already there and run no frame.
    fired.clear();
  }
}

TEST_F(TimerTest, Stopwatch) {
  Timer watch;
  EXPECT_EQ(watch.GetState(), TimerEnum::EStop);
  // Time before Play must not count: the first reading is 250, not 1250.
  Timer::AdvanceClocks(1.0f);
  watch.Play();
  EXPECT_EQ(watch.GetState(), TimerEnum::ERunning);
  Timer::AdvanceClocks(0.25f);
  EXPECT_EQ(watch.GetTime(), 250);
  watch.Adjust(500);
  EXPECT_EQ(watch.GetTime(), 750);
  watch.Stop();
  EXPECT_EQ(watch.GetState(), TimerEnum::EStop);
}

TEST_F(TimerTest, LogTickWritesToEngineLog) {
  auto& clock = engine::Clock::Get();
  clock.Reset();
  // Ticks are measured on this clock; a virtual one makes the elapsed milliseconds exact.
  clock.UseVirtual(engine::DateTime(2026, 1, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc));
  std::vector<std::string> lines;
  engine::Log::SetSink([&](engine::LogLevel, std::string_view t) { lines.emplace_back(t); });
  Timer::StartTicker(3);
  clock.Advance(0.125);
  Timer::LogTick(3, "load");
  clock.Advance(0.5);
  // Reads 500 and not 625, because each LogTick also restarts its slot.
  Timer::LogTick(3, "again");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "LogTick: load takes 125");
  EXPECT_EQ(lines[1], "LogTick: again takes 500");
  Timer::LogTick(100, "out of range");  // logged as an error, no write past the array
  EXPECT_EQ(lines.size(), 3u);
}

}  // namespace
