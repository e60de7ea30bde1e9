// Background threads for the pure work a frame must not do itself: reading a file with its digest,
// decoding an image, parsing a template's text. A job touches only what it was handed and hands
// back a value; it logs nothing (its errors travel in the value and are logged by whoever picks
// it up on the main thread). The main thread picks a result up at a point fixed when the job was
// handed over (a frame count, or the first use), waiting if the job is not done yet, so a run on
// fixed frames behaves the same however fast the threads are.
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

// True when the answer is in (get() would not wait).
template <typename R>
bool IsReady(const std::shared_future<R>& answer) {
  return answer.valid() && answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace engine::Worker
