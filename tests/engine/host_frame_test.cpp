/*
 * Drives engine::Host through whole frames on a virtual clock and checks what runs, in which order
 * and how often. The callbacks in HostCallbacks write to a log or a counter, and Frame moves the
 * clock before it steps the host. Within a frame the order is fixed steps, update, waiting tasks,
 * late update, then the removal of destroyed objects. Clock, Host and TaskRunner are shared by the
 * whole process, so the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/task.h"

namespace {

class HostFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1));
    engine::Host::Get().Reset();
    engine::TaskRunner::Main().Clear();
  }
  void TearDown() override {
    engine::Host::Get().Reset();
    engine::TaskRunner::Main().Clear();
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseReal();
  }
  // The clock has to move first, because the number of fixed steps in StepLogic follows from the
  // game time that has passed.
  void Frame(double dt) {
    engine::Clock::Get().Advance(dt);
    engine::Host::Get().StepLogic();
  }
  std::vector<std::string> log;
};

// The task never ends and holds a reference to the caller's vector, so that vector must outlive
// it. The fixture's TearDown clears the runner while its log member still exists.
engine::Task Waiter(std::vector<std::string>& log) {
  for (;;) {
    log.push_back("task");
    co_await engine::NextFrame{};
  }
}

TEST_F(HostFrame, RunsFixedStepsThenUpdateThenTasksThenLateUpdate) {
  engine::HostCallbacks cb;
  cb.fixedUpdate = [&] { log.push_back("fixed"); };
  cb.update = [&] {
    // The check on the frame count starts one task in all. Without it the second frame would add
    // another, and the log would hold an extra "task".
    log.push_back("update");
    // Started from the frame callback: its first step runs now, its next in the next frame.
    if (engine::Clock::Get().FrameCount() == 1) engine::TaskRunner::Main().Start(Waiter(log));
  };
  cb.lateUpdate = [&] { log.push_back("late"); };
  engine::Host::Get().SetCallbacks(cb);
  Frame(0.02);
  Frame(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"fixed", "update", "task", "late", "fixed", "update", "task", "late"}));
}

TEST_F(HostFrame, DestroyedObjectsGoAtTheEndOfTheFrame) {
  engine::Ref<engine::GameObject> obj = engine::Scene::Main().Create("Doomed");
  bool aliveInLateUpdate = false;
  engine::HostCallbacks cb;
  cb.update = [&] { engine::Scene::Main().Destroy(obj.get()); };
  // The lambda looks at obj through a reference, and a Ref turns false once its object is gone, so
  // this records whether the object outlived update in the same frame.
  cb.lateUpdate = [&] { aliveInLateUpdate = static_cast<bool>(obj); };
  engine::Host::Get().SetCallbacks(cb);
  Frame(0.02);
  EXPECT_TRUE(aliveInLateUpdate);
  EXPECT_FALSE(obj);
  engine::Scene::Main().Clear();
}

TEST_F(HostFrame, FixedStepsFollowGameTime) {
  int fixed = 0;
  engine::HostCallbacks cb;
  cb.fixedUpdate = [&] { ++fixed; };
  engine::Host::Get().SetCallbacks(cb);
  struct Case {
    double dt;
    int frames;
    int expected;
  };
  // 60 fps gives five steps in six frames; 30 fps three in two; a stall is capped at five.
  const Case cases[] = {{1.0 / 60, 6, 5}, {1.0 / 30, 2, 3}, {0.02, 50, 50}, {0.5, 1, 5}, {0.0, 10, 0}};
  for (const auto& c : cases) {
    // Reset takes the callbacks away, so they are set again for each case.
    engine::Host::Get().Reset();
    engine::Host::Get().SetCallbacks(cb);
    fixed = 0;
    for (int i = 0; i < c.frames; ++i) Frame(c.dt);
    EXPECT_EQ(fixed, c.expected) << "dt " << c.dt << " x " << c.frames;
  }
}

TEST_F(HostFrame, StallDropsTheBacklogInsteadOfCatchingUp) {
  int fixed = 0;
  engine::HostCallbacks cb;
  cb.fixedUpdate = [&] { ++fixed; };
  engine::Host::Get().SetCallbacks(cb);
  // One second holds fifty steps of 0.02 s and five of them run. If the other 45 were kept, the
  // next short frame would run five steps again instead of one.
  Frame(1.0);  // five steps, the rest dropped
  fixed = 0;
  Frame(0.02);
  EXPECT_EQ(fixed, 1);
}

TEST_F(HostFrame, PausedTimeRunsNoFixedSteps) {
  int fixed = 0;
  engine::HostCallbacks cb;
  cb.fixedUpdate = [&] { ++fixed; };
  engine::Host::Get().SetCallbacks(cb);
  engine::Clock::Get().SetTimeScale(0);
  for (int i = 0; i < 10; ++i) Frame(0.02);
  EXPECT_EQ(fixed, 0);
  engine::Clock::Get().SetTimeScale(1);
}

TEST_F(HostFrame, PauseAndQuitReachTheCallbacks) {
  std::vector<std::string> seen;
  engine::HostCallbacks cb;
  cb.pause = [&](bool p) { seen.push_back(p ? "pause" : "resume"); };
  cb.quit = [&] { seen.push_back("quit"); };
  engine::Host::Get().SetCallbacks(cb);
  engine::Host::Get().Pause(true);
  engine::Host::Get().Pause(false);
  engine::Host::Get().Quit();
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume", "quit"}));
  engine::Host::Get().Reset();
  engine::Host::Get().Pause(true);  // no callbacks: nothing happens, nothing breaks
}

}  // namespace

namespace {

// A frame callback that throws every frame: the rest of each frame still runs, and the failure is
// in the log the first time and at every tenfold repeat, with its count.
TEST_F(HostFrame, AnExceptionInAFramePartIsLoggedAndTheFrameGoesOn) {
  std::vector<std::string> errors;
  // The sink writes to a local vector, so it has to be replaced before the test returns, as is
  // done right after the frames.
  engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
  int lates = 0, steps = 0;
  engine::HostCallbacks cb;
  cb.update = [] { throw std::runtime_error("the calendar window is missing"); };
  cb.lateUpdate = [&] {
    // Counted before the throw, so the frame that fails is included in the 100.
    ++lates;
    if (lates == 1) throw 7;  // not a standard exception
  };
  engine::Host::Get().SetCallbacks(cb);
  // The counter is passed as a parameter and not captured: a coroutine keeps its parameters in its
  // own frame, while the lambda object here is a temporary that is gone after this statement.
  engine::TaskRunner::Main().Start([](int& n) -> engine::Task {
    for (;;) {
      ++n;
      co_await engine::NextFrame{};
    }
  }(steps));
  for (int i = 0; i < 100; ++i) Frame(0.02);
  engine::Log::SetSink({});
  EXPECT_EQ(lates, 100);
  EXPECT_EQ(steps, 101);  // its first step ran when it was started
  // The update part fails 100 times and is reported at failures 1, 10 and 100. The late update
  // fails once, in the first frame, so its line stands between the first two reports. The counts
  // are therefore kept apart for each failure.
  EXPECT_EQ(
      errors,
      (std::vector<std::string>{
          "Frame: the update part of the frame ended by an exception: the calendar window is missing",
          "Frame: the late update part of the frame ended by an exception: an exception of no standard type",
          "Frame: the update part of the frame ended by an exception: the calendar window is missing (10 times so far)",
          "Frame: the update part of the frame ended by an exception: the calendar window is missing (100 times so "
          "far)"}));
}

}  // namespace
