// A board-wide redraw reads every cell, and each item asks whether a basket of its chain or an
// item of its basket's chain lies on the board; the 0.9 s tick forwards a timer to each of the
// 63 cells. Both run on a full board. The idle hint search tries one kind per frame on the same
// full board; a kind asks its source only when its queue is empty.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench/bench_support.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/view/merge_view_normal.h"
#include "engine/object.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace {
using lk::UserMergeData;

// Rules and the main board view without a screen: the view's clones are bare objects.
struct BenchView {
  benchsupport::SaveFolder folder{"board_view"};
  benchsupport::EmptyAreas areas;
  std::unique_ptr<lk::MergeDataManager> manager;
  std::unique_ptr<lk::MergeLogic> logic;
  std::unique_ptr<lk::MergeViewNormal> view;

  BenchView() {
    lk::MergeData d;
    lk::MergeData::MergeGroup g;
    g.maxLevel = 7;
    for (int group : {1, 3, 54}) d.groupConfig.Add(group, g);
    d.containerConfig.Add(300, benchsupport::Generator());
    manager = benchsupport::BoardTables(d);
    lk::Seam<lk::IMainViewFactory>::Replace(nullptr);
    logic = std::make_unique<lk::MergeLogic>();
    logic->SetIsPlaying(true);
    // Generators, items of their chain and baskets holding that chain, spread over the board.
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        const int kind = (x + y) % 3;
        auto item = std::make_shared<UserMergeData::MergeItem>(kind == 0 ? 3 : kind == 1 ? 1 : 54, kind == 0 ? 0 : 1);
        if (kind == 0) item->containerCdPart = {1};
        if (kind == 2) item->containerBagGroupId = 3;
        logic->userMergeData->mergeItems(x, y) = item;
      }
    view = std::make_unique<lk::MergeViewNormal>();
    view->Init();
    view->InitGame();
  }
  ~BenchView() {
    view.reset();
    lk::MergeViewNormal::DestroyAllBlocks();
    logic.reset();
    manager.reset();
    engine::Scene::Main().Clear();
  }
};

void BM_RefreshAreaFullBoardWithBaskets(benchmark::State& state) {
  BenchView bench;
  const int64_t scansBefore = lk::BoardViewQueries::ScanCount;
  for (auto _ : state) bench.view->RefreshArea();
  state.counters["scans_per_pass"] =
      static_cast<double>(lk::BoardViewQueries::ScanCount - scansBefore) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 63);
}
BENCHMARK(BM_RefreshAreaFullBoardWithBaskets)->Unit(benchmark::kMicrosecond);

void BM_TickUpdateBlockCdAllCells(benchmark::State& state) {
  BenchView bench;
  int seconds = 0;
  for (auto _ : state) {
    ++seconds;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        bench.view->UpdateBlockCd(x, y, engine::TimeSpan(0, 0, 600 - seconds % 600), engine::TimeSpan());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 63);
}
BENCHMARK(BM_TickUpdateBlockCdAllCells);

void BM_ProcessHelpFullBoard(benchmark::State& state) {
  BenchView bench;
  for (auto _ : state) {
    // Past the wait and no hint playing: every call is one step of the search.
    bench.view->m_HelpTime = 100;
    bench.view->m_playingHelp = false;
    bench.view->ProcessHelp();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ProcessHelpFullBoard);

}  // namespace
