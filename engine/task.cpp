/*
 * Runs coroutines from their first resume to the destruction of their frames. A co_await goes
 * through an await_transform overload, which either lets the task run on or records a condition in
 * the promise's wait and suspends it. Tick polls these records with WaitOver and resumes tasks
 * through Step; Finish destroys the frame of a task that ended or was stopped. The shared
 * TaskState outlives the frame, so handles and waiting tasks can still read the outcome. Compact
 * must not run while Tick walks tasks_ by index.
 */
#include "engine/task.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"

namespace engine {

namespace {
// Sums of frame deltas drift below round numbers (ten frames of 0.1 s add up to 0.9999...), so a
// one-second wait is over within this margin instead of one frame late.
constexpr double kTimeEpsilon = 1e-5;

std::string Describe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

bool TaskHandle::IsRunning() const { return state_ && !state_->done; }
bool TaskHandle::Failed() const { return state_ && state_->failed; }
bool TaskHandle::Stopped() const { return state_ && state_->stopped; }

namespace detail {

Task TaskPromise::get_return_object() { return Task(std::coroutine_handle<TaskPromise>::from_promise(*this)); }

TaskPromise::Awaiter TaskPromise::Suspend(WaitKind kind) {
  wait.kind = kind;
  // WaitOver refuses a wait stamped with the current frame, so a task suspending in frame 7
  // resumes in frame 8 at the earliest.
  wait.frame = Clock::Get().FrameCount();
  return {false};
}

TaskPromise::Awaiter TaskPromise::await_transform(NextFrame) { return Suspend(WaitKind::Frame); }

TaskPromise::Awaiter TaskPromise::await_transform(Seconds s) {
  const Clock& c = Clock::Get();
  wait.unscaled = s.unscaled;
  wait.until = (s.unscaled ? c.UnscaledTime() : c.Time()) + s.seconds;
  return Suspend(WaitKind::Seconds);
}

TaskPromise::Awaiter TaskPromise::await_transform(WaitUntil w) {
  // A throw from this first call surfaces at the task's own co_await, where it can be caught; a
  // throw in a later poll ends the task.
  if (!w.predicate || w.predicate()) return {true};
  wait.predicate = std::move(w.predicate);
  return Suspend(WaitKind::Until);
}

TaskPromise::Awaiter TaskPromise::await_transform(const AsyncOperation& op) {
  if (op.IsDone()) return {true};
  // Only the address is kept, so the operation must outlive the wait.
  wait.op = &op;
  return Suspend(WaitKind::Operation);
}

TaskPromise::Awaiter TaskPromise::AwaitShared(std::shared_ptr<const AsyncOperation> op) {
  if (!op || op->IsDone()) return {true};
  wait.op = op.get();
  wait.keepOp = std::move(op);
  return Suspend(WaitKind::Operation);
}

TaskPromise::Awaiter TaskPromise::await_transform(const TaskHandle& h) {
  if (!h.state_ || h.state_->done) return {true};
  if (h.state_.get() == state) throw std::runtime_error("a task cannot wait for itself");
  wait.task = h.state_;
  // Stopping this task leaves the awaited one running.
  wait.ownsTask = false;
  return Suspend(WaitKind::Task);
}

TaskPromise::Awaiter TaskPromise::await_transform(Checked& c) {
  if (!c.task.Valid()) return {true};
  // The child's first step runs nested in this task's step. If it ends there, Finish skips the
  // parent as still executing, and the ready awaiter lets it carry on.
  auto child = state->runner->Launch(std::move(c.task), state->shared_from_this(), c.error);
  if (child->done) return {true};
  wait.task = std::move(child);
  wait.ownsTask = true;
  return Suspend(WaitKind::Task);
}

TaskPromise::Awaiter TaskPromise::await_transform(Task&& t) {
  if (!t.Valid()) return {true};
  auto child = state->runner->Launch(std::move(t), state->shared_from_this());
  if (child->done) return {true};
  wait.task = std::move(child);
  wait.ownsTask = true;
  return Suspend(WaitKind::Task);
}

}  // namespace detail

using detail::TaskState;
using detail::WaitKind;

TaskRunner& TaskRunner::Main() {
  static TaskRunner runner;
  return runner;
}

TaskRunner::~TaskRunner() { Clear(); }

TaskHandle TaskRunner::Start(Task task) {
  if (!task.Valid()) return {};
  auto s = Launch(std::move(task), nullptr);
  if (!ticking_) Compact();
  return TaskHandle(std::move(s));
}

std::shared_ptr<TaskState> TaskRunner::Launch(Task task, std::shared_ptr<TaskState> parent,
                                              std::optional<std::string>* errorOut) {
  auto s = std::make_shared<TaskState>();
  s->errorOut = errorOut;
  s->handle = task.Release();
  s->handle.promise().state = s.get();
  s->runner = this;
  s->parent = parent;
  // Listed before the first step, so a Clear called within that step still reaches the task.
  tasks_.push_back(s);
  Step(s, Clock::Get().FrameCount());
  return s;
}

void TaskRunner::Step(const std::shared_ptr<TaskState>& s, int64_t frame) {
  s->lastStepFrame = frame;
  s->handle.promise().wait.Reset();
  s->executing = true;
  s->handle.resume();  // exceptions land in the promise
  s->executing = false;
  // A stop requested during the step takes effect here, once the coroutine is suspended or ended
  // and its frame can be destroyed.
  if (s->handle.done() || s->stopRequested) Finish(s);
}

bool TaskRunner::WaitOver(TaskState& s, int64_t frame) {
  const auto& w = s.handle.promise().wait;
  if (w.frame == frame) return false;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::Frame:
      return true;
    case WaitKind::Seconds: {
      const Clock& c = Clock::Get();
      // A wait of 0.5 begun at 10.0 is over from a reading of 10.49999.
      return (w.unscaled ? c.UnscaledTime() : c.Time()) + kTimeEpsilon >= w.until;
    }
    case WaitKind::Operation:
      return !w.op || w.op->IsDone();
    case WaitKind::Task:
      return !w.task || w.task->done;
    case WaitKind::Until:
      return !w.predicate || w.predicate();
  }
  return true;
}

void TaskRunner::Finish(const std::shared_ptr<TaskState>& s) {
  if (s->done) return;
  auto h = s->handle;
  auto& p = h.promise();
  if (p.error) {
    s->failed = true;
    const std::string what = Describe(p.error);
    Log::Error("Task ended by an exception: " + what);
    if (s->errorOut) *s->errorOut = what;
  }
  s->errorOut = nullptr;
  // A task that reached its end, even by an exception, does not count as stopped.
  if (!h.done()) s->stopped = true;
  // Set before the frame is destroyed, so a Stop or Clear from a local destructor finds the task
  // done and returns.
  s->done = true;
  std::shared_ptr<TaskState> child;
  // Copied now because the promise goes with the frame.
  if (p.wait.kind == WaitKind::Task && p.wait.ownsTask) child = p.wait.task;
  // The child's report would land in this frame, which goes now.
  if (child) child->errorOut = nullptr;
  s->handle = {};
  // Destroying the frame runs the task's local destructors, which may start or stop tasks.
  h.destroy();
  if (child) StopState(child);

  // A parent waiting for this child picks up in the same pass instead of a frame later.
  if (!ticking_) return;
  const int64_t frame = Clock::Get().FrameCount();
  if (auto parent = s->parent.lock()) {
    // If both suspended in frame 7 and the child ends in frame 8, the parent steps here, and its
    // lastStepFrame makes Tick pass over it. A parent that already ran this frame waits for a
    // later one.
    if (!parent->done && !parent->executing && parent->lastStepFrame != frame) {
      const auto& w = parent->handle.promise().wait;
      if (w.kind == WaitKind::Task && w.task == s && w.frame != frame) Step(parent, frame);
    }
  }
}

void TaskRunner::StopState(const std::shared_ptr<TaskState>& s) {
  if (!s || s->done) return;
  if (s->executing) {
    s->stopRequested = true;
    return;
  }
  Finish(s);
}

void TaskRunner::Stop(const TaskHandle& h) {
  if (!h.state_ || h.state_->runner != this) return;
  StopState(h.state_);
  if (!ticking_) Compact();
}

void TaskRunner::Clear() {
  // Moved out first because destructors run by Finish may start tasks, which would grow the list
  // being walked.
  auto all = std::move(tasks_);
  tasks_.clear();
  for (auto& s : all) StopState(s);
  // Tasks that are executing right now stay listed until their step returns.
  for (auto& s : all)
    if (!s->done) tasks_.push_back(s);
}

void TaskRunner::Compact() {
  std::erase_if(tasks_, [](const std::shared_ptr<TaskState>& s) { return s->done; });
}

void TaskRunner::Tick() {
  if (ticking_) return;  // a task ticking its own runner would resume itself
  ticking_ = true;
  const int64_t frame = Clock::Get().FrameCount();
  // Tasks launched during the pass have already had this frame's step. The second bound in the
  // loop covers a Clear that shortens the list.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
    // A copy, since a step may reallocate or clear tasks_.
    std::shared_ptr<TaskState> s = tasks_[i];
    if (s->done || s->executing || s->lastStepFrame == frame) continue;
    bool over = false;
    try {
      over = WaitOver(*s, frame);
    } catch (const std::exception& e) {
      Log::Error(std::string("Task ended by an exception in its wait: ") + e.what());
      // The body is not resumed, so Finish also marks the unfinished coroutine as stopped.
      s->failed = true;
      StopState(s);
      continue;
    } catch (...) {
      Log::Error("Task ended by an exception in its wait: unknown exception");
      s->failed = true;
      StopState(s);
      continue;
    }
    if (over) Step(s, frame);
  }
  ticking_ = false;
  Compact();
}

}  // namespace engine
