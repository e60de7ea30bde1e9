// Save-store costs that grow with the save: a whole save (backup copy plus durable file write),
// opening it at start-up, and the per-change cost of tracked core resources.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/db.h"

namespace {

// A save the size of a long-played one: a board record of about 100 KB and a few hundred keys.
struct RealisticSave {
  benchsupport::SaveFolder folder{"db"};
  RealisticSave() {
    lk::DB::InitCoreResourcesSyncField({"UserCoin", "UserDiamond"});
    std::string board = "{\"cells\":[";
    for (int i = 0; board.size() < 100 * 1024; ++i) {
      if (i) board += ',';
      board += "{\"id\":" + std::to_string(10000 + i) + ",\"lv\":" + std::to_string(i % 12) + ",\"lock\":false}";
    }
    board += "]}";
    lk::DB::SetString("UserMergeData", board);
    for (int i = 0; i < 300; ++i) {
      const std::string k = "Feature" + std::to_string(i);
      switch (i % 4) {
        case 0: lk::DB::SetInt(k, i); break;
        case 1: lk::DB::SetLong(k, 638000000000000000LL + i); break;
        case 2: lk::DB::SetString(k, "value of " + k); break;
        default: lk::DB::SetIntArray(k, {i, i + 1, i + 2, i + 3}); break;
      }
    }
    lk::DB::SetInt("UserCoin", 1000);
    lk::DB::Save();
  }
};

void BM_DBSave(benchmark::State& state) {
  RealisticSave save;
  for (auto _ : state) lk::DB::Save();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(lk::DB::LoadStringData().size()));
}
BENCHMARK(BM_DBSave)->Unit(benchmark::kMillisecond);

void BM_DBInit(benchmark::State& state) {
  RealisticSave save;
  for (auto _ : state) lk::DB::Init();
}
BENCHMARK(BM_DBInit)->Unit(benchmark::kMillisecond);

void BM_DBSetIntTracked(benchmark::State& state) {
  RealisticSave save;
  int v = 0;
  for (auto _ : state) lk::DB::SetInt("UserCoin", ++v);
}
BENCHMARK(BM_DBSetIntTracked);

void BM_DBGetInt(benchmark::State& state) {
  RealisticSave save;
  for (auto _ : state) benchmark::DoNotOptimize(lk::DB::GetInt("Feature100"));
}
BENCHMARK(BM_DBGetInt);

}  // namespace
