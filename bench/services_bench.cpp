// The analytics event log rewrites its current file whole at every flush, so the cost of a flush
// grows with how full that file is, up to the size cap where it rotates. These cases write a long
// run of events through the provider the game installs, flushing once a "second" as the game's
// tick does, at the shipped cap and at a smaller and a larger one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "engine/clock.h"
#include "engine/datetime.h"
#include "services/analytics.h"

namespace {
namespace fs = std::filesystem;

constexpr int kFileCount = 4;        // the shipped number of kept files
constexpr int kEventsPerFlush = 20;  // a busy second of play

struct LogFolder {
  fs::path dir;
  LogFolder() {
    dir = fs::temp_directory_path() / ("lk_services_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
  }
  ~LogFolder() {
    engine::Clock::Get().Reset();
    fs::remove_all(dir);
  }
};

// A trace the size of the game's activity and purchase events.
nlohmann::ordered_json EventParams(int i) {
  nlohmann::ordered_json p;
  p["uid"] = "5f3c9a1e-7d24-4b8e-9c61-0a2b3c4d5e6f";
  p["merge_level"] = std::to_string(i % 40);
  p["ACT_TYPE"] = "side_board";
  p["ACT_ID"] = std::to_string(1000 + i % 17);
  p["ACT_SCORE"] = std::to_string(i * 7 % 5000);
  p["IS_PAY"] = i % 9 == 0 ? "1" : "0";
  return p;
}

// Arg: the cap of one file in bytes. Each iteration is one second's events and its flush.
void BM_EventLogWriteRotating(benchmark::State& state) {
  LogFolder folder;
  const auto cap = static_cast<size_t>(state.range(0));
  lk::EventLogAnalytics log(cap, kFileCount, folder.dir.string());
  // Starts half full, the current file's average over a run of rotations, so a short run at a
  // large cap still measures rewrites of a file that size and reaches a rotation.
  int i = 0;
  std::error_code ec;  // a file that cannot be read ends the filling (size reads as the largest)
  do {
    for (int k = 0; k < 500; ++k, ++i) log.Send("trace", "T07", EventParams(i));
    log.Flush();
  } while (fs::file_size(log.Log().PathOf(0), ec) < cap / 2);
  for (auto _ : state) {
    for (int k = 0; k < kEventsPerFlush; ++k, ++i) log.Send("trace", "T07", EventParams(i));
    engine::Clock::Get().Advance(1.0);
    log.Tick();
  }
  log.Flush();
  state.SetItemsProcessed(state.iterations() * kEventsPerFlush);
}
BENCHMARK(BM_EventLogWriteRotating)
    ->Arg(64 * 1024)
    ->Arg(512 * 1024)
    ->Arg(2 * 1024 * 1024)
    ->Unit(benchmark::kMicrosecond);

// The per-event part alone: one line formatted and queued, no disk.
void BM_EventLogSend(benchmark::State& state) {
  LogFolder folder;
  lk::EventLogAnalytics log(512 * 1024, kFileCount, folder.dir.string());
  const nlohmann::ordered_json params = EventParams(1);
  int n = 0;
  for (auto _ : state) {
    log.Send("trace", "T07", params);
    // Keeps the queue from growing without end; the write is not what is measured here.
    if (++n == 4096) {
      state.PauseTiming();
      log.Flush();
      n = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventLogSend);

}  // namespace
