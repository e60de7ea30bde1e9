// A board-wide redraw reads every cell, and each item asks whether a basket of its chain or an
// item of its basket's chain lies on the board; the 0.9 s tick forwards a timer to each of the
// 63 cells. Both run on a full board.
#include <benchmark/benchmark.h>
#include <unistd.h>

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
namespace fs = std::filesystem;
using lk::UserMergeData;

// Rules and the main board view without a screen: the view's clones are bare objects.
struct BenchView {
  fs::path dir;
  std::string oldDataDir;
  std::unique_ptr<lk::MergeDataManager> manager;
  std::unique_ptr<lk::MergeLogic> logic;
  std::unique_ptr<lk::MergeViewNormal> view;

  BenchView() {
    lk::GameDebug::CloseLog = true;
    oldDataDir = engine::Paths::DataDir();
    dir = fs::temp_directory_path() / ("lk_board_view_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::Paths::SetDataDir(dir.string());
    engine::Prefs::UseFile((dir / "prefs.json").string());
    lk::DB::Init();
    lk::MergeData d;
    lk::MergeData::MergeGroup g;
    g.maxLevel = 7;
    for (int group : {1, 3, 54}) d.groupConfig.Add(group, g);
    lk::MergeData::ContainerItem gen;
    gen.times = 12;
    gen.cd = 900;
    gen.cdPart = 3;
    auto p = std::make_shared<lk::MergeData::ProductItem>();
    p->mergeId = 101;
    p->value = 1;
    gen.products = {p};
    d.containerConfig.Add(300, gen);
    const std::string tables = lk::KsJson::ToEngineJson(d);
    const std::string bag = lk::KsJson::ToEngineJson(lk::MergeBagConfig());
    manager = std::make_unique<lk::MergeDataManager>([tables, bag](std::string_view name) -> std::optional<std::string> {
      return name == "MergeData" ? tables : bag;
    });
    UserMergeData::AreaTextLoader = [](std::string_view) -> std::optional<std::string> {
      return UserMergeData().ToJson();
    };
    lk::MergeView::CreateMainView = nullptr;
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
    UserMergeData::AreaTextLoader = nullptr;
    engine::Scene::Main().Clear();
    lk::DB::File().Clear();
    engine::Prefs::UseFile("");
    engine::Paths::SetDataDir(oldDataDir);
    fs::remove_all(dir);
    lk::GameDebug::CloseLog = false;
  }
};

void BM_RefreshAreaFullBoardWithBaskets(benchmark::State& state) {
  BenchView bench;
  const int64_t scansBefore = lk::BoardViewQueries::ScanCount;
  for (auto _ : state) bench.view->RefreshArea();
  state.counters["scans_per_pass"] = static_cast<double>(lk::BoardViewQueries::ScanCount - scansBefore) /
                                     static_cast<double>(state.iterations());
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

}  // namespace
