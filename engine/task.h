// Multi-frame tasks: resumable routines run by the task runner between frames on the main thread.
//
//   engine::Task Blink(Ref<GameObject> go) {
//     co_await engine::Seconds{0.5f};          // scaled game time
//     co_await engine::NextFrame{};
//     co_await bundleRequest;                  // any polled AsyncOperation (or shared_ptr to one)
//     co_await LoadMore();                     // another task, started here and awaited
//     co_await engine::WaitUntil{[&] { return ready; }};
//   }
//   auto h = engine::TaskRunner::Main().Start(Blink(go));  // the first step runs inside Start
//
// Rules the game relies on:
// - A task is lazy: nothing runs until a runner starts it; Start runs the first step at once.
// - A task that suspends is resumed by Tick at most once per frame, and never in the frame
//   (Clock::FrameCount) in which it suspended, so a task started from a frame callback that waits
//   one frame resumes in the next frame's task phase, not in the current one.
// - Awaiting something that is already finished (a done operation, a task that ended in its first
//   step) does not suspend.
// - A task awaited with `co_await task` is a child: it runs on the same runner, its first step
//   runs inside the co_await, stopping the parent stops it, and the parent resumes in the same
//   Tick in which the child ends (if the parent has not run yet that frame).
// - An exception escaping a task is logged with Log::Error and ends that task only. A parent that
//   must know awaits the child through a named Checked (see below).
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Anything that completes on its own and is polled once per frame (web requests, bundle loads).
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool IsDone() const = 0;
};

struct NextFrame {};

struct Seconds {
  float seconds = 0;
  bool unscaled = false;  // true: real time, not slowed or stopped by Clock::TimeScale
};

struct WaitUntil {
  std::function<bool()> predicate;
};

class TaskRunner;
class Task;
struct Checked;
namespace detail {
struct TaskState;
struct TaskPromise;
}  // namespace detail

// Observes a started task; stays valid (and reads as done) after the task ended or its runner
// was cleared.
class TaskHandle {
 public:
  TaskHandle() = default;
  bool IsRunning() const;
  bool IsDone() const { return !IsRunning(); }
  // True when the task ended because of an exception or was stopped before finishing.
  bool Failed() const;
  bool Stopped() const;
  explicit operator bool() const { return static_cast<bool>(state_); }
  bool operator==(const TaskHandle& o) const { return state_ == o.state_; }

 private:
  friend class TaskRunner;
  friend class Task;
  friend struct detail::TaskPromise;
  explicit TaskHandle(std::shared_ptr<detail::TaskState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::TaskState> state_;
};

namespace detail {

enum class WaitKind { None, Frame, Seconds, Operation, Task, Until };

struct TaskPromise;

// What a suspended task waits for. Lives in the task's promise, so a wait allocates nothing
// except what a WaitUntil predicate itself carries.
struct Wait {
  WaitKind kind = WaitKind::None;
  int64_t frame = 0;  // Clock::FrameCount() when the task suspended
  double until = 0;   // Seconds: the clock reading to reach
  bool unscaled = false;
  const AsyncOperation* op = nullptr;
  std::shared_ptr<const AsyncOperation> keepOp;  // an awaited shared operation stays alive
  std::shared_ptr<TaskState> task;               // Task: the awaited task
  bool ownsTask = false;                         // child task: stopped with the waiting task
  std::function<bool()> predicate;
  void Reset() {
    kind = WaitKind::None;
    op = nullptr;
    keepOp.reset();
    task.reset();
    ownsTask = false;
    predicate = nullptr;
  }
};

struct TaskState : std::enable_shared_from_this<TaskState> {
  std::coroutine_handle<TaskPromise> handle;
  TaskRunner* runner = nullptr;
  std::weak_ptr<TaskState> parent;  // the task awaiting this one as its child
  int64_t lastStepFrame = -1;       // frame of the latest resume (one resume per frame)
  bool done = false;
  bool failed = false;
  bool stopped = false;
  bool executing = false;  // inside resume(): the frame must not be destroyed now
  bool stopRequested = false;
  std::optional<std::string>* errorOut = nullptr;  // Checked: where the waiting task reads a failure
};

struct TaskPromise {
  Wait wait;
  TaskState* state = nullptr;
  std::exception_ptr error;

  Task get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  struct Awaiter {
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };

  Awaiter await_transform(NextFrame);
  Awaiter await_transform(Seconds s);
  Awaiter await_transform(WaitUntil w);
  Awaiter await_transform(const AsyncOperation& op);
  template <typename T>
  requires std::is_base_of_v<AsyncOperation, T> Awaiter await_transform(const std::shared_ptr<T>& op) {
    return AwaitShared(std::static_pointer_cast<const AsyncOperation>(op));
  }
  Awaiter await_transform(const TaskHandle& h);
  Awaiter await_transform(Task&& t);
  Awaiter await_transform(Task& t) { return await_transform(std::move(t)); }
  Awaiter await_transform(Checked& c);
  // GCC 12 keeps a braced temporary of a co_await expression on the stack, not in the frame, and
  // destroys it after the resume: a Checked is awaited by name only.
  Awaiter await_transform(Checked&& c) = delete;

 private:
  Awaiter AwaitShared(std::shared_ptr<const AsyncOperation> op);
  Awaiter Suspend(WaitKind kind);
};

}  // namespace detail

class Task {
 public:
  using promise_type = detail::TaskPromise;
  Task() = default;
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Destroy(); }
  // False for a default-made task or one already handed to a runner.
  bool Valid() const { return static_cast<bool>(h_); }

 private:
  friend struct detail::TaskPromise;
  friend class TaskRunner;
  explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> Release() { return std::exchange(h_, {}); }
  void Destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<promise_type> h_;
};

// A child task (as with `co_await task`) whose failure the waiting task learns of: `*error` gets
// the text of the exception that ended the child, which is still logged; it is left as it was
// when the child ends well or is stopped.
//   std::optional<std::string> error;
//   engine::Checked load{LoadMore(), &error};
//   co_await load;
struct Checked {
  Task task;
  std::optional<std::string>* error = nullptr;
};

class TaskRunner {
 public:
  // The runner the host ticks once per frame, after the frame callbacks.
  static TaskRunner& Main();
  TaskRunner() = default;
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // Runs the task's first step now and keeps it until it ends. An invalid task gives an empty
  // handle.
  TaskHandle Start(Task task);
  // Resumes every task whose wait is over, each at most once.
  void Tick();
  // Ends a task (and the children it awaits) without running it further; a task stopping itself
  // runs on until its next wait.
  void Stop(const TaskHandle& h);
  void Clear();
  size_t Count() const { return tasks_.size(); }
  bool IsRunning(const TaskHandle& h) const { return h.IsRunning(); }

 private:
  friend struct detail::TaskPromise;
  std::shared_ptr<detail::TaskState> Launch(Task task, std::shared_ptr<detail::TaskState> parent,
                                            std::optional<std::string>* errorOut = nullptr);
  // Resumes `s` once; finishes it when it ended or was stopped meanwhile.
  void Step(const std::shared_ptr<detail::TaskState>& s, int64_t frame);
  bool WaitOver(detail::TaskState& s, int64_t frame);
  void Finish(const std::shared_ptr<detail::TaskState>& s);
  void StopState(const std::shared_ptr<detail::TaskState>& s);
  void Compact();

  std::vector<std::shared_ptr<detail::TaskState>> tasks_;
  bool ticking_ = false;
};

}  // namespace engine
