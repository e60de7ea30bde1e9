// Save-store costs that grow with the save: a whole save split into the part the frame pays (the
// backup copy and both images built, handed to the writer) and the writer's part (both files
// written durably), one durable write by size, opening the save at start-up, and the per-change
// cost of tracked core resources.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/durable_file.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/db.h"

namespace {

// A save with a board record of `boardBytes` and a few hundred keys: 100 KB is a long-played save,
// 36 KB gives the size of the shipped board's save (about 58 KB of file).
struct RealisticSave {
  benchsupport::SaveFolder folder{"db"};
  explicit RealisticSave(size_t boardBytes = 100 * 1024) {
    lk::DB::InitCoreResourcesSyncField({"UserCoin", "UserDiamond"});
    std::string board = "{\"cells\":[";
    for (int i = 0; board.size() < boardBytes; ++i) {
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

// A whole save until it is on disk.
void BM_DBSave(benchmark::State& state) {
  RealisticSave save;
  for (auto _ : state) {
    lk::DB::Save();
    lk::DB::Flush();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(lk::DB::LoadStringData().size()));
}
BENCHMARK(BM_DBSave)->Unit(benchmark::kMillisecond);

// What a save costs the frame: no disk work, the writer is drained outside the timing.
void BM_DBSaveFramePart(benchmark::State& state) {
  RealisticSave save(static_cast<size_t>(state.range(0)) << 10);
  lk::DB::Flush();
  for (auto _ : state) {
    lk::DB::Save();
    state.PauseTiming();
    lk::DB::Flush();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(lk::DB::LoadStringData().size()));
  state.counters["saveBytes"] = double(lk::DB::LoadStringData().size());
}
BENCHMARK(BM_DBSaveFramePart)->Arg(36)->Arg(100)->ArgName("boardKB")->Unit(benchmark::kMillisecond);

// What the writer thread does for one save: both files, in order, durably.
void BM_DBSaveWriterPart(benchmark::State& state) {
  RealisticSave save;
  lk::DB::Flush();
  const std::string prefsPath = engine::Prefs::Get().path(), savePath = lk::DB::File().Path();
  const std::string prefs = *engine::DurableFile::Read(prefsPath), file = lk::DB::LoadStringData();
  for (auto _ : state) {
    engine::DurableFile::Write(prefsPath, prefs);
    engine::DurableFile::Write(savePath, file);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(prefs.size() + file.size()));
}
BENCHMARK(BM_DBSaveWriterPart)->Unit(benchmark::kMillisecond);

// One durable write (temp file, fsync, backup link, rename, folder fsync) by file size.
void BM_DurableFileWrite(benchmark::State& state) {
  benchsupport::SaveFolder folder{"durable"};
  const std::string path = (folder.dir / "file.bin").string();
  const std::string bytes(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) engine::DurableFile::Write(path, bytes);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DurableFileWrite)->Arg(4 << 10)->Arg(64 << 10)->Arg(512 << 10)->Unit(benchmark::kMillisecond);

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
