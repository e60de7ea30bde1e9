// Costs of the board's main road that grow with the data: the cell a forced reward displaces is
// chosen by scanning the board against every requirement of every current task, and finishing a
// task scans both grids; a dragged item is moved on every finger movement.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench/bench_support.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board/user_merge_data.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace {
using lk::UserMergeData;

// A running engine without a screen, plain chains 1 to 9 of eight levels, and `tasks` current
// tasks of three requirements each.
struct RoadBoard {
  benchsupport::SaveFolder folder{"road"};
  benchsupport::EmptyAreas areas;
  std::unique_ptr<lk::MergeDataManager> manager;
  std::unique_ptr<lk::MergeTaskManager> tasks;
  std::unique_ptr<lk::MergeLogic> logic;

  explicit RoadBoard(int taskCount) {
    lk::MergeData d;
    lk::MergeData::MergeGroup g;
    g.maxLevel = 7;
    for (int group = 1; group <= 9; ++group) d.groupConfig.Add(group, g);
    manager = benchsupport::BoardTables(d);
    lk::MergeTask config;
    for (int t = 0; t < taskCount; ++t) {
      auto task = std::make_shared<lk::MergeTask::TaskItem>();
      task->id = t + 1;
      for (int r = 0; r < 3; ++r) {
        auto c = std::make_shared<lk::MergeTask::CollectItem>();
        c->mergeId = (1 + (t + r) % 8) * 100 + 7;  // groups 1 to 8: group 9 is asked by none
        c->count = 1;
        task->collects.push_back(c);
      }
      config.taskItems.push_back(task);
    }
    const std::string taskText = lk::KsJson::ToEngineJson(config);
    tasks = std::make_unique<lk::MergeTaskManager>(
        [taskText](std::string_view) { return std::optional<std::string>(taskText); });
    for (int t = 0; t < taskCount; ++t) tasks->AddCurrentTasks(t + 1, lk::MergeTask::TaskType::Main);
    logic = std::make_unique<lk::MergeLogic>();
    logic->SetIsPlaying(true);
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        logic->userMergeData->mergeItems(x, y) =
            std::make_shared<UserMergeData::MergeItem>(1 + (x + y) % 9, (x * y) % 6);
    logic->RefreshItemCount();
  }
  ~RoadBoard() {
    logic.reset();
    tasks.reset();
    manager.reset();
  }
};

void BM_GetMinValueNoTaskPos(benchmark::State& state) {
  RoadBoard board(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(board.logic->GetMinValueNoTaskPos());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 63);
}
BENCHMARK(BM_GetMinValueNoTaskPos)->Arg(1)->Arg(10)->Arg(50);

void BM_IsTaskNeedItem(benchmark::State& state) {
  RoadBoard board(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(board.logic->IsTaskNeedItem(9, 0));
}
BENCHMARK(BM_IsTaskNeedItem)->Arg(1)->Arg(10)->Arg(50);

// The check that a task is covered before anything is taken, on a full board.
void BM_FinishTaskUncovered(benchmark::State& state) {
  RoadBoard board(1);
  auto task = board.tasks->currentTasks.front();
  for (auto _ : state) board.logic->FinishTaskNoAnim(task);
}
BENCHMARK(BM_FinishTaskUncovered);

// One finger movement of a drag: the engine moves the dragged view and nothing else.
void BM_DragMove(benchmark::State& state) {
  RoadBoard board(1);
  board.logic->userMergeData->mergeItems(3, 3) = std::make_shared<UserMergeData::MergeItem>(1, 1);
  lk::BoardGesture g;
  g.position = {lk::MergeLogic::GameAreaOffset.x + lk::MergeLogic::GetXPos(3),
                lk::MergeLogic::GameAreaOffset.y - lk::MergeLogic::GetYPos(3)};
  board.logic->OnAreaTouchBegin(g);
  for (auto _ : state) {
    g.position.x += 0.01f;
    board.logic->OnAreaTouchMove(g);
  }
}
BENCHMARK(BM_DragMove);

}  // namespace
