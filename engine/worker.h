// Background threads for the pure work a frame must not do itself: reading a file with its digest,
// decoding an image, parsing a template's text. A job touches only what it was handed and hands
// back a value; it logs nothing (its errors travel in the value and are logged by whoever picks
// it up on the main thread). The main thread picks a result up at a point fixed when the job was
// handed over (a frame count, or the first use). What it does when the job is not done by then
// depends on the run (SetLateAnswersWait): a run on fixed frames waits there, so it behaves the
// same however fast the threads are; a run on the real clock never waits for a worker and takes the
// answer at a later point instead.
#pragma once
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine::Worker {

// Queues `job` for the pool (started at first use). Jobs start in the order they were queued.
void Post(std::function<void()> job);
// Threads of the pool: one less than the machine's cores, between one and three.
int ThreadCount();

// `job` on the pool; get() on the answer waits for it. An exception the job throws comes out of
// get().
template <typename F>
auto Run(F&& job) -> std::shared_future<std::invoke_result_t<std::decay_t<F>>> {
  using R = std::invoke_result_t<std::decay_t<F>>;
  auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(job));
  std::shared_future<R> answer = task->get_future().share();
  Post([task] { (*task)(); });
  return answer;
}

// Whether the main thread waits at a pickup point for an answer that is not in yet (true, the
// default: a run on fixed frames, tests) or moves the pickup on to a later frame (a real-time run,
// where a wait would be a hitch the player sees).
void SetLateAnswersWait(bool wait);
bool LateAnswersWait();

// True when the answer is in (get() would not wait).
template <typename R>
bool IsReady(const std::shared_future<R>& answer) {
  return answer.valid() && answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace engine::Worker
