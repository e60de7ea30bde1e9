/*
 * Runs queued jobs on a few threads that share one queue guarded by a mutex. Post starts the
 * threads with the first job, adds to the back and wakes one thread; a thread takes from the front
 * and runs the job outside the lock, so a long job holds up neither Post nor the other threads.
 * Destroying the pool waits for the jobs already running.
 */
#include "engine/worker.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::Worker {

namespace {

class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
      // Jobs not started yet are dropped: nobody is left to pick their answers up.
      jobs_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  void Post(std::function<void()> job) {
    {
      std::lock_guard lock(m_);
      if (threads_.empty()) Start();
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  int Count() const {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 for unknown; testing cores first keeps 0 - 1 from
    // wrapping to a huge unsigned value. 0, 1 or 2 cores give one thread, 3 give two, 16 give
    // three.
    return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u));
  }

 private:
  void Start() {
    const int n = Count();
    for (int i = 0; i < n; ++i) threads_.emplace_back([this] { Loop(); });
  }

  void Loop() {
    while (true) {
      std::function<void()> job;
      {
        std::unique_lock lock(m_);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex m_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

std::atomic<bool> g_lateAnswersWait{true};

}  // namespace

void SetLateAnswersWait(bool wait) { g_lateAnswersWait = wait; }
bool LateAnswersWait() { return g_lateAnswersWait; }

void Post(std::function<void()> job) { ThePool().Post(std::move(job)); }

int ThreadCount() { return ThePool().Count(); }

}  // namespace engine::Worker
