// The board record grows with the discoveries of a long-played save; the tick visits every cell of
// a full board of generators every 0.9 s; the task marks are recomputed after every count change.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench/bench_support.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "engine/clock.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace {
using lk::UserMergeData;

// Each call makes a new item, so no two cells share one. Id 300 splits into group 3, level 0.
std::shared_ptr<UserMergeData::MergeItem> Generator(int id, int64_t now) {
  auto g = std::make_shared<UserMergeData::MergeItem>(id / 100, id % 100);
  g->products = {101, 101, 102, 401};
  g->prepareProducts = {101, 101, 101, 102, 102, 401, 401, 401};
  // Times are in ticks of 100 ns, so the two parts end 600 s and 1200 s after now.
  g->containerCdPart = {now + 600'0000000LL, now + 1200'0000000LL};
  return g;
}

// Only mergedInfos grows with the argument. The 63 board cells and 63 bag cells are a fixed share,
// so the difference between two sizes is the cost of the discoveries.
std::shared_ptr<UserMergeData> FullRecord(int mergedInfos) {
  auto data = std::make_shared<UserMergeData>();
  for (int i = 0; i < mergedInfos; ++i) data->mergedInfos[100 + i] = 1 + i % 3;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      // A constant time instead of the clock keeps the record the same from run to run.
      data->mergeItems(x, y) = Generator(300, 638000000000000000LL);
      data->bagItems(x, y) = Generator(300, 638000000000000000LL);
    }
  return data;
}

void BM_BoardSerialize(benchmark::State& state) {
  auto data = FullRecord(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = data->ToJson();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  // The record does not change between rounds, so the size of the last text holds for each of
  // them.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BoardSerialize)->Arg(100)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_BoardParse(benchmark::State& state) {
  // The text is built once, outside the timed loop, so only parsing is measured.
  const std::string text = FullRecord(static_cast<int>(state.range(0)))->ToJson();
  for (auto _ : state) {
    auto data = UserMergeData::Parse(text);
    benchmark::DoNotOptimize(data.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BoardParse)->Arg(100)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A running engine without a screen on a save folder of its own.
struct BenchBoard {
  // Members are destroyed in reverse order, so the folder, declared first, is still there while
  // the others are torn down.
  benchsupport::SaveFolder folder{"board"};
  benchsupport::EmptyAreas areas;
  std::unique_ptr<lk::MergeDataManager> manager;
  std::unique_ptr<lk::MergeLogic> logic;

  BenchBoard() {
    lk::MergeData d;
    lk::MergeData::MergeGroup g;
    g.maxLevel = 7;
    // Groups 1, 3 and 4 cover the ids used here: products 101, 102 and 401, and generator 300.
    for (int group : {1, 3, 4}) d.groupConfig.Add(group, g);
    d.containerConfig.Add(300, benchsupport::Generator());
    manager = benchsupport::BoardTables(d);
    // The tables are made before the logic and, in the destructor, released after it, so the logic
    // never outlives them.
    logic = std::make_unique<lk::MergeLogic>();
    logic->SetIsPlaying(true);
  }
  ~BenchBoard() {
    logic.reset();
    manager.reset();
  }
};

void BM_BoardTickFullOfGenerators(benchmark::State& state) {
  BenchBoard board;
  // Taking the board's own clock puts both recharge times in the future when the ticks begin.
  const int64_t now = lk::BoardShell::NowTicks();
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) board.logic->userMergeData->mergeItems(x, y) = Generator(300, now);
  // The cells were written directly, past the logic, so its counts have to be brought up to date
  // by hand.
  board.logic->RefreshItemCount();
  for (auto _ : state) board.logic->SecondUpdate();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 63);
}
BENCHMARK(BM_BoardTickFullOfGenerators);

struct BenchTasks : lk::IMergeTaskSource {
  std::vector<std::shared_ptr<lk::MergeTask::TaskItem>> tasks;
  const std::vector<std::shared_ptr<lk::MergeTask::TaskItem>>& currentTasks() override { return tasks; }
  int32_t GetCurrentChapterId() override { return 1; }
  int32_t GetCurrentGroupId() override { return 1; }
  void TryCreateCoverTask(int32_t) override {}
};

// Thirty requirements fall on only eight ids, 100 to 107, so tasks compete for the same items.
// Task 2, for example, asks for one 106, two 107 and one 100.
void BM_OnItemCountChangeTenTasks(benchmark::State& state) {
  BenchBoard board;
  BenchTasks source;
  for (int t = 0; t < 10; ++t) {
    auto task = std::make_shared<lk::MergeTask::TaskItem>();
    for (int r = 0; r < 3; ++r) {
      auto c = std::make_shared<lk::MergeTask::CollectItem>();
      c->mergeId = 100 + (t * 3 + r) % 8;
      c->count = 1 + r % 2;
      task->collects.push_back(c);
    }
    source.tasks.push_back(task);
  }
  lk::Seam<lk::IMergeTaskSource>::Replace(&source);
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      auto item = std::make_shared<UserMergeData::MergeItem>(1, (x + y) % 8);
      // Cells where x or y is 0 or 5 are locked, which makes 28 of 63, so the recount meets both
      // locked and open items.
      item->lockLevel = (x * y) % 5 == 0 ? 1 : 0;
      board.logic->userMergeData->mergeItems(x, y) = item;
    }
  board.logic->RefreshItemCount();
  for (auto _ : state) board.logic->OnItemCountChange();
  // The source is a local that dies before the board does, so the seam must let go of it here or
  // it would keep a dangling pointer.
  lk::Seam<lk::IMergeTaskSource>::Replace(nullptr);
}
BENCHMARK(BM_OnItemCountChangeTenTasks);

}  // namespace
