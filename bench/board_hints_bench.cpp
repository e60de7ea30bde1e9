// Costs of the hint builders on a crowded board: the merge pairs scan the board once per counted
// merge id, the task generators once per requirement, and the tip of an item once per lower level
// of its chain.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_support.h"
#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"

namespace {
using lk::UserMergeData;

// A running engine without a screen; plain chains 1 to 20 of eight levels, generator chain 30
// whose level 1 produces 101. Every cell of the board and of the bag holds an item: `ids`
// different merge ids, every fifth board item under a cobweb, the first column generators with
// stock.
struct CrowdedBoard {
  benchsupport::SaveFolder folder{"hints"};
  benchsupport::EmptyAreas areas;
  std::unique_ptr<lk::MergeDataManager> manager;
  std::unique_ptr<lk::MergeLogic> logic;

  explicit CrowdedBoard(int ids) {
    lk::MergeData d;
    lk::MergeData::MergeGroup g;
    g.maxLevel = 7;
    for (int group = 1; group <= 20; ++group) d.groupConfig.Add(group, g);
    d.groupConfig.Add(30, g);
    d.containerConfig.Add(3001, benchsupport::Generator());
    manager = benchsupport::BoardTables(d);
    logic = std::make_unique<lk::MergeLogic>();
    logic->SetIsPlaying(true);
    int n = 0;
    for (bool bag : {false, true})
      for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 9; ++y, ++n) {
          const int id = n % ids;
          auto item = std::make_shared<UserMergeData::MergeItem>(1 + id / 8, id % 8);
          if (!bag && x == 0) {
            item = std::make_shared<UserMergeData::MergeItem>(30, 1);
            item->products = {101};
          }
          if (!bag && n % 5 == 4) item->lockLevel = 1;
          (bag ? logic->userMergeData->bagItems : logic->userMergeData->mergeItems)(x, y) = item;
        }
    logic->RefreshItemCount();
  }
  ~CrowdedBoard() {
    logic.reset();
    manager.reset();
  }
};

void BM_GetMergeItemPos(benchmark::State& state) {
  CrowdedBoard board(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(board.logic->GetMergeItemPos(false));
}
// 126 different ids lie once each and give no pair to look for.
BENCHMARK(BM_GetMergeItemPos)->Arg(8)->Arg(40)->Arg(126);

void BM_GetContainerHelpPos(benchmark::State& state) {
  CrowdedBoard board(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(board.logic->GetContainerHelpPos(false));
}
BENCHMARK(BM_GetContainerHelpPos)->Arg(8)->Arg(126);

// The tip of item 1 × 100 + level walks every lower level of chain 1.
void BM_GetTipPosition(benchmark::State& state) {
  CrowdedBoard board(126);
  const int32_t id = 100 + static_cast<int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(board.logic->GetTipPosition(id));
}
BENCHMARK(BM_GetTipPosition)->Arg(1)->Arg(4)->Arg(7);

}  // namespace
