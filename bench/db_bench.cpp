// Save-store costs that grow with the save: a whole save split into the part the frame pays (the
// board serialised, the backup copy and both images built, handed to the writer) and the writer's
// part (both files written durably), one durable write by size, opening the save at start-up, and the per-change
// cost of tracked core resources.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench/bench_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/user_merge_data.h"
#include "engine/durable_file.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/db.h"

namespace {

// A save with a board record of `boardBytes` and a few hundred keys: 100 KB is a long-played save,
// 36 KB gives the size of the shipped board's save (about 58 KB of file).
struct RealisticSave {
  benchsupport::SaveFolder folder{"db"};
  // `boardBytes` 0 leaves the board's record to the benchmark.
  explicit RealisticSave(size_t boardBytes = 100 * 1024) {
    lk::DB::InitCoreResourcesSyncField({"UserCoin", "UserDiamond"});
    if (boardBytes > 0) {
      std::string board = "{\"cells\":[";
      for (int i = 0; board.size() < boardBytes; ++i) {
        if (i) board += ',';
        board += "{\"id\":" + std::to_string(10000 + i) + ",\"lv\":" + std::to_string(i % 12) + ",\"lock\":false}";
      }
      board += "]}";
      lk::DB::SetString("UserMergeData", board);
    }
    for (int i = 0; i < 300; ++i) {
      const std::string k = "Feature" + std::to_string(i);
      switch (i % 4) {
        case 0:
          lk::DB::SetInt(k, i);
          break;
        case 1:
          lk::DB::SetLong(k, 638000000000000000LL + i);
          break;
        case 2:
          lk::DB::SetString(k, "value of " + k);
          break;
        default:
          lk::DB::SetIntArray(k, {i, i + 1, i + 2, i + 3});
          break;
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

// The shipped board (the start board of the content) as the game stores it; with `longPlayedKB`
// it is grown to about that many kilobytes of text the way a long-played board grows (discovered
// items, generators with queued products), for the upper bound of a save's share.
std::shared_ptr<lk::UserMergeData> ShippedBoard(size_t longPlayedKB) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/MergeAreaData.json");
  std::stringstream ss;
  ss << in.rdbuf();
  auto board = lk::UserMergeData::Parse(ss.str());
  if (!board) return nullptr;
  for (int i = 0; longPlayedKB > 0 && board->ToJson().size() < longPlayedKB * 1024; ++i) {
    for (int k = 0; k < 50; ++k) board->mergedInfos[10000 + i * 50 + k] = 1 + k % 3;
    auto g = std::make_shared<lk::UserMergeData::MergeItem>(3, i % 9);
    g->products = {101, 101, 102, 401};
    g->prepareProducts = {101, 101, 101, 102, 102, 401, 401, 401};
    g->containerCdPart = {638000000000000000LL + i, 638000000000000000LL + 2 * i};
    board->bagItems(i % 7, (i / 7) % 9) = g;
  }
  return board;
}

// What a save costs the frame, as the game's periodic save pays it: the board serialised into
// its record, the backup copy and both images built and handed to the writer. No disk work: the
// writer is drained outside the timing. Each save follows a move on the board, so the board's
// record has always changed.
void BM_DBSaveFramePart(benchmark::State& state) {
  RealisticSave save(0);
  auto board = ShippedBoard(static_cast<size_t>(state.range(0)));
  if (!board) {
    state.SkipWithError("the shipped board did not load");
    return;
  }
  lk::UserMergeData::SaveUserData(board);
  lk::DB::Save();
  lk::DB::Flush();
  int move = 0;
  for (auto _ : state) {
    // A move: one item trades places with another.
    const int a = move % 63, b = (move * 7 + 5) % 63;
    ++move;
    std::swap(board->mergeItems(a / 9, a % 9), board->mergeItems(b / 9, b % 9));
    lk::UserMergeData::SaveUserData(board);
    lk::DB::Save();
    state.PauseTiming();
    lk::DB::Flush();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(lk::DB::LoadStringData().size()));
  state.counters["saveBytes"] = double(lk::DB::LoadStringData().size());
  state.counters["boardBytes"] = double(lk::DB::GetString(lk::UserMergeData::kKey).size());
}
// 0: the shipped board; 134: a long-played board of about 134 KB.
BENCHMARK(BM_DBSaveFramePart)->Arg(0)->Arg(134)->ArgName("longPlayedKB")->Unit(benchmark::kMillisecond);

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
