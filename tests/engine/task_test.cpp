/*
 * Runs coroutine tasks on a runner against a virtual clock and checks when each step happens, how
 * waits end and what becomes of stopped or failed tasks. Frame advances the clock and then ticks
 * the runner; a tick without a clock advance resumes nothing. Start takes over the task, runs its
 * first step inside the call and returns a handle that can still be queried after the task has
 * ended. Bodies are lambdas that capture test locals by reference, so effects show up in counters
 * and traces, while error log lines gather in the fixture.
 */
#include "engine/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/datetime.h"
#include "engine/log.h"

using namespace engine;

namespace {

// Ends only when a test sets done, so the test picks the frame in which a wait finishes.
struct FakeOp : AsyncOperation {
  bool done = false;
  bool IsDone() const override { return done; }
};

// Counts its destruction so tests can see a stopped task's frame was released.
struct Guard {
  // Borrowed counter. It must outlive the coroutine frame holding the guard, because the
  // destructor writes through it.
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::Get().Reset();
    // With virtual time a frame lasts exactly the dt passed to Frame, so frame counts do not
    // depend on the speed of the machine.
    Clock::Get().UseVirtual(DateTime(2024, 1, 1));
    oldSink_ = Log::SetSink([this](LogLevel l, std::string_view t) {
      // Only errors are kept, so tests can compare the count with the number of failed tasks
      // without other levels mixing in.
      if (l == LogLevel::Error) errors.emplace_back(t);
    });
  }
  void TearDown() override {
    // Tasks are dropped before the old sink returns, so an error logged while they end still lands
    // in this fixture.
    runner.Clear();
    Log::SetSink(std::move(oldSink_));
    Clock::Get().Reset();
  }
  // One frame: the clock moves, then the runner's pass (as the host does it).
  void Frame(double dt = 0.1) {
    Clock::Get().Advance(dt);
    runner.Tick();
  }

  TaskRunner runner;
  std::vector<std::string> errors;
  std::vector<std::string> trace;
  Log::Sink oldSink_;
};

TEST_F(TaskTest, FirstStepRunsInsideStartAndLaterStepsOncePerFrame) {
  int steps = 0;
  // A coroutine lambda's captures live in the lambda object, not in the coroutine frame. The
  // lambda must therefore be a named local that outlives every resume; a temporary would leave the
  // task with dangling captures.
  auto body = [&]() -> Task {
    for (;;) {
      ++steps;
      co_await NextFrame{};
    }
  };
  Task t = body();
  EXPECT_EQ(steps, 0) << "tasks are lazy";
  TaskHandle h = runner.Start(std::move(t));
  EXPECT_EQ(steps, 1);
  runner.Tick();  // same frame as the start: no resume
  EXPECT_EQ(steps, 1);
  for (int i = 0; i < 5; ++i) Frame();
  // One step inside Start plus one for each of the five frames.
  EXPECT_EQ(steps, 6);
  runner.Tick();
  runner.Tick();  // ticks without a new frame resume nothing
  EXPECT_EQ(steps, 6);
  EXPECT_TRUE(h.IsRunning());
}

TEST_F(TaskTest, TaskThatEndsInItsFirstStepIsDoneAtOnce) {
  auto body = [&]() -> Task {
    trace.push_back("ran");
    co_return;
  };
  TaskHandle h = runner.Start(body());
  EXPECT_TRUE(h.IsDone());
  EXPECT_FALSE(h.Failed());
  EXPECT_EQ(runner.Count(), 0u);
  EXPECT_EQ(trace, std::vector<std::string>{"ran"});
}

TEST_F(TaskTest, SecondsFollowScaledOrUnscaledTime) {
  struct Case {
    float scale;
    bool unscaled;
    int frames;
  };
  // Frames needed for one second at 0.1 per frame: scale 0.5 gives 0.05 per frame, hence 20.
  // Unscaled waits ignore the scale, so they take 10 frames even when it is 0.
  const Case cases[] = {{1, false, 10}, {0.5f, false, 20}, {0, true, 10}, {2, true, 10}};
  for (const auto& c : cases) {
    Clock::Get().SetTimeScale(c.scale);
    bool resumed = false;
    auto body = [&]() -> Task {
      co_await Seconds{1.0f, c.unscaled};
      resumed = true;
    };
    runner.Start(body());
    int frames = 0;
    // The cap turns a wait that does not end into a failed count instead of a hang.
    while (!resumed && frames < 100) {
      Frame(0.1);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << "scale " << c.scale << " unscaled " << c.unscaled;
  }
}

TEST_F(TaskTest, ZeroSecondsStillWaitsForTheNextFrame) {
  bool resumed = false;
  auto body = [&]() -> Task {
    co_await Seconds{0};
    resumed = true;
  };
  runner.Start(body());
  // The wait is already due, but no new frame has begun, so the task must stay suspended.
  runner.Tick();
  EXPECT_FALSE(resumed);
  Frame();
  EXPECT_TRUE(resumed);
}

TEST_F(TaskTest, WaitsForAnOperationByReferenceOrSharedPointer) {
  FakeOp local;
  auto shared = std::make_shared<FakeOp>();
  int stage = 0;
  auto body = [&]() -> Task {
    // Awaited by reference: the task does not own this operation, so it has to outlive the wait.
    co_await local;
    stage = 1;
    co_await shared;
    stage = 2;
    FakeOp finished;
    finished.done = true;
    co_await finished;  // already done: no frame lost
    stage = 3;
  };
  runner.Start(body());
  Frame();
  Frame();
  EXPECT_EQ(stage, 0);
  local.done = true;
  Frame();
  EXPECT_EQ(stage, 1);
  std::weak_ptr<FakeOp> weak = shared;
  shared->done = true;
  shared.reset();  // the waiting task keeps the operation alive
  EXPECT_FALSE(weak.expired());
  Frame();
  // One frame covers two stages: the shared operation resumes the task, and the finished one does
  // not suspend it. The wait's own pointer is gone by then, so the weak one expires.
  EXPECT_EQ(stage, 3);
  EXPECT_TRUE(weak.expired());
}

TEST_F(TaskTest, AwaitedChildStartsAtOnceAndParentResumesInTheTickTheChildEnds) {
  auto child = [&]() -> Task {
    trace.push_back("child start");
    co_await NextFrame{};
    co_await NextFrame{};
    trace.push_back("child end");
  };
  auto parent = [&]() -> Task {
    trace.push_back("parent start");
    // The child's first step runs inside this await, so both start entries are in the trace before
    // any frame has passed.
    co_await child();
    trace.push_back("parent after child @" + std::to_string(Clock::Get().FrameCount()));
  };
  runner.Start(parent());
  EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start"}));
  Frame();
  Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child @2"}));
  EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(TaskTest, WaitsForAnotherStartedTaskThroughItsHandle) {
  FakeOp op;
  auto worker = [&]() -> Task { co_await op; };
  // Started before the waiter on purpose: the pass goes in list order, so the waiter can see the
  // worker's end in the same frame.
  TaskHandle w = runner.Start(worker());
  bool after = false;
  auto waiter = [&]() -> Task {
    co_await w;
    after = true;
  };
  TaskHandle h = runner.Start(waiter());
  Frame();
  EXPECT_FALSE(after);
  op.done = true;
  Frame();  // the worker ends this frame; the waiter, listed after it, sees it in the same pass
  EXPECT_TRUE(w.IsDone());
  EXPECT_TRUE(after);
  EXPECT_TRUE(h.IsDone());
}

TEST_F(TaskTest, WaitUntilPollsThePredicateOncePerFrame) {
  int polls = 0;
  bool ready = false, after = false;
  auto body = [&]() -> Task {
    co_await WaitUntil{[&] {
      ++polls;
      return ready;
    }};
    after = true;
  };
  runner.Start(body());
  EXPECT_EQ(polls, 1);  // checked once when awaited
  Frame();
  Frame();
  // One poll at the await and one in each of two frames.
  EXPECT_EQ(polls, 3);
  ready = true;
  Frame();
  EXPECT_TRUE(after);
}

TEST_F(TaskTest, ExceptionIsLoggedAndEndsOnlyThatTask) {
  int otherSteps = 0;
  auto bad = [&]() -> Task {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  auto other = [&]() -> Task {
    for (;;) {
      ++otherSteps;
      co_await NextFrame{};
    }
  };
  auto badAtOnce = [&]() -> Task {
    throw std::runtime_error("early");
    // Not reached, but its presence makes the lambda a coroutine. Without it the exception would
    // leave the call badAtOnce() itself, before Start had a task to guard.
    co_return;
  };
  TaskHandle b = runner.Start(bad());
  runner.Start(other());
  TaskHandle early;
  EXPECT_NO_THROW(early = runner.Start(badAtOnce()));
  EXPECT_TRUE(early.Failed());
  Frame();
  Frame();
  EXPECT_TRUE(b.IsDone());
  EXPECT_TRUE(b.Failed());
  // One step in Start and one in each of two frames: the failing neighbour, listed earlier, must
  // not cost this task a turn.
  EXPECT_EQ(otherSteps, 3);
  ASSERT_EQ(errors.size(), 2u);
  // This error comes first although its task was started last, because it throws inside Start
  // while the other waits for a frame.
  EXPECT_NE(errors[0].find("early"), std::string::npos);
  EXPECT_NE(errors[1].find("boom"), std::string::npos);
}

TEST_F(TaskTest, ThrowingPredicateEndsTheTask) {
  auto body = [&]() -> Task {
    int n = 0;
    co_await WaitUntil{[&n] {
      // The poll made at the await returns false; the second poll, in the next frame, throws from
      // within the runner's pass.
      if (++n > 1) throw std::runtime_error("bad poll");
      return false;
    }};
  };
  TaskHandle h = runner.Start(body());
  Frame();
  EXPECT_TRUE(h.Failed());
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TaskTest, CheckedChildHandsItsFailureToTheWaitingTask) {
  // A child failing in its first step, one failing later, one ending well: the parent goes on
  // after each and reads what ended it.
  auto failsAtOnce = []() -> Task {
    throw std::runtime_error("record unreadable");
    co_return;
  };
  auto failsLater = []() -> Task {
    co_await NextFrame{};
    throw std::runtime_error("late failure");
  };
  auto endsWell = []() -> Task { co_await NextFrame{}; };
  std::vector<std::optional<std::string>> seen;
  auto parent = [&]() -> Task {
    for (int i = 0; i < 3; ++i) {
      // Declared anew each round, so an error from one child cannot show up as the result of the
      // next.
      std::optional<std::string> error;
      // Wraps the child together with the place where its error text goes. The optional stays
      // empty when the child ends well, and the exception does not pass into the parent.
      Checked child{i == 0 ? failsAtOnce() : i == 1 ? failsLater() : endsWell(), &error};
      co_await child;
      seen.push_back(error);
    }
  };
  TaskHandle h = runner.Start(parent());
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_TRUE(h.IsDone());
  EXPECT_FALSE(h.Failed());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::optional<std::string>("record unreadable"));
  EXPECT_EQ(seen[1], std::optional<std::string>("late failure"));
  EXPECT_EQ(seen[2], std::nullopt);
  // Each failure is still logged as a task ending by an exception.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("late failure"), std::string::npos);
}

TEST_F(TaskTest, StopReleasesTheTaskAndTheChildItAwaits) {
  int destroyed = 0;
  bool childResumed = false, parentResumed = false;
  auto child = [&]() -> Task {
    Guard g{&destroyed};
    co_await NextFrame{};
    childResumed = true;
  };
  auto parent = [&]() -> Task {
    Guard g{&destroyed};
    co_await child();
    parentResumed = true;
  };
  TaskHandle h = runner.Start(parent());
  runner.Stop(h);
  EXPECT_TRUE(h.IsDone());
  EXPECT_TRUE(h.Stopped());
  // Both guards are gone before any further frame, so Stop itself frees the parent's coroutine
  // frame and that of the child it awaits.
  EXPECT_EQ(destroyed, 2);
  Frame();
  EXPECT_FALSE(childResumed);
  EXPECT_FALSE(parentResumed);
  EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(TaskTest, TaskStoppingItselfRunsToItsNextWaitOnly) {
  TaskHandle self;
  int steps = 0;
  auto body = [&]() -> Task {
    // Start runs the first step before it returns, so self is still an empty handle until then.
    // This wait delays its use to a frame in which it has been assigned.
    co_await NextFrame{};
    ++steps;
    // The task is running on the very frame that would be freed, so Stop only marks it. The second
    // increment still happens, giving 2, and the next wait is where the task ends.
    runner.Stop(self);
    ++steps;
    co_await NextFrame{};
    ++steps;
  };
  self = runner.Start(body());
  Frame();
  Frame();
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(self.Stopped());
}

TEST_F(TaskTest, TaskStartedDuringTickRunsItsFirstStepButNoSecondInThatTick) {
  int inner = 0;
  auto innerBody = [&]() -> Task {
    for (;;) {
      ++inner;
      co_await NextFrame{};
    }
  };
  auto outer = [&]() -> Task {
    co_await NextFrame{};
    // The runner is in the middle of its pass here. The new task runs its first step inside this
    // call but must not be resumed again when the pass goes on, so inner is 1 after this frame.
    runner.Start(innerBody());
  };
  runner.Start(outer());
  Frame();
  EXPECT_EQ(inner, 1);
  Frame();
  EXPECT_EQ(inner, 2);
}

TEST_F(TaskTest, ClearEndsEverythingAndHandlesStayUsable) {
  int destroyed = 0;
  auto body = [&]() -> Task {
    Guard g{&destroyed};
    // Far longer than the test lasts, so both tasks are still suspended when Clear ends them.
    co_await Seconds{10};
  };
  TaskHandle a = runner.Start(body());
  TaskHandle b = runner.Start(body());
  runner.Clear();
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(a.IsDone());
  EXPECT_TRUE(b.Stopped());
  EXPECT_EQ(runner.Count(), 0u);
  runner.Stop(a);  // harmless after the end
}

}  // namespace
