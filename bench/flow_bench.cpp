// Per-frame costs of the deferred calls, the message centre and the step flows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/clock.h"
#include "engine/prefs.h"
#include "framework/count_down_manager.h"
#include "framework/flow_manager.h"
#include "framework/message_center.h"
#include "framework/timer.h"

namespace {

// A pass over 1,000 pending timed entries of which none is due: the common frame.
void BM_TimerPassPending(benchmark::State& state) {
  lk::Timer::ResetForTests();
  int fired = 0;
  for (int64_t i = 0; i < state.range(0); ++i) lk::Timer::AddDelayFunc(1e6f + static_cast<float>(i), [&] { ++fired; });
  for (auto _ : state) {
    lk::Timer::AdvanceClocks(0.016f);
    lk::Timer::Update();
  }
  benchmark::DoNotOptimize(fired);
  lk::Timer::ResetForTests();
}
BENCHMARK(BM_TimerPassPending)->Arg(1000);

// 1,000 entries registered and all fired by one pass (registration, firing and removal).
void BM_TimerFireAll(benchmark::State& state) {
  lk::Timer::ResetForTests();
  int fired = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) lk::Timer::AddDelayFunc(0.001f, [&] { ++fired; });
    lk::Timer::AdvanceClocks(0.016f);
    lk::Timer::Update();
  }
  benchmark::DoNotOptimize(fired);
  lk::Timer::ResetForTests();
}
BENCHMARK(BM_TimerFireAll)->Arg(1000);

struct Counter {
  int64_t sum = 0;
  void OnValue(const lk::MessageCenter::Values& v) { sum += static_cast<int64_t>(v.size()); }
  void OnPlain() { ++sum; }
};

// One send reaching 200 handlers of each kind.
void BM_SendMessage(benchmark::State& state) {
  lk::MessageCenter::ClearMessage();
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  for (auto& c : counters) {
    lk::MessageCenter::AddListener("ON_COIN_ADD", {&c, &Counter::OnValue});
    lk::MessageCenter::AddListener("ON_COIN_ADD", {&c, &Counter::OnPlain});
  }
  const lk::MessageCenter::Values values{50};
  for (auto _ : state) lk::MessageCenter::SendMessage("ON_COIN_ADD", values);
  benchmark::DoNotOptimize(counters.front().sum);
  lk::MessageCenter::ClearMessage();
}
BENCHMARK(BM_SendMessage)->Arg(200);

// A context of N steps played through, one signal per step.
void BM_FlowContext(benchmark::State& state) {
  lk::FlowManager mgr("Bench");
  for (auto _ : state) {
    mgr.Begin("C", lk::FlowManager::ContextPriority::Normal, nullptr);
    for (int64_t i = 0; i < state.range(0); ++i) mgr.Charge("step").Then([&mgr] { mgr.GoToNextFlow(); });
    mgr.End();
    while (mgr.ContextState() != lk::FlowManager::FlowContextState::Complete) mgr.Update();
  }
}
BENCHMARK(BM_FlowContext)->Arg(100);

// The countdown tick over 1,000 running countdowns, with each text asked for once per frame.
void BM_CountDownTick(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "lk_bench_countdown.json").string();
  engine::Prefs::UseFile(path);
  auto& clock = engine::Clock::Get();
  clock.Reset();
  clock.UseVirtual(engine::DateTime(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
  {
    lk::CountDownManager mgr;
    mgr.Load();
    std::vector<std::string> keys;
    for (int64_t i = 0; i < state.range(0); ++i) {
      keys.push_back("Countdown" + std::to_string(i));
      mgr.StartCountDown(
          keys.back(), 3600 + static_cast<int32_t>(i),
          i % 2 ? lk::CountDownManager::CountDownType::LocalUTC : lk::CountDownManager::CountDownType::Local);
    }
    clock.Advance(2.0);
    mgr.Update();  // the one save of the starts
    size_t chars = 0;
    for (auto _ : state) {
      clock.Advance(1.0 / 60);
      mgr.Update();
      for (int64_t i = 0; i < state.range(0); ++i)
        chars += mgr.GetCountDownStandardStr(keys[static_cast<size_t>(i)],
                                             i % 2 ? lk::CountDownManager::CountDownType::LocalUTC
                                                   : lk::CountDownManager::CountDownType::Local)
                     .size();
    }
    benchmark::DoNotOptimize(chars);
  }
  engine::Prefs::UseFile("");
  std::filesystem::remove(path);
  clock.Reset();
}
BENCHMARK(BM_CountDownTick)->Arg(1000);

}  // namespace
