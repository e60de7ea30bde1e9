// Costs of the special items that grow with the data: every production step walks every running
// magic hat once per energy spent, and the clean-up of an ended feature walks both grids and the
// whole reward queue.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_support.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"

namespace {
using lk::UserMergeData;

// A running engine without a screen, chains 1 to 9 of eight levels, dust group 30 and the hat 5200.
struct SpecialBoard {
  benchsupport::SaveFolder folder{"special"};
  benchsupport::EmptyAreas areas;
  std::unique_ptr<lk::MergeDataManager> manager;
  std::unique_ptr<lk::MergeLogic> logic;

  SpecialBoard() {
    lk::MergeData d;
    lk::MergeData::MergeGroup g;
    g.maxLevel = 7;
    for (int group = 1; group <= 9; ++group) d.groupConfig.Add(group, g);
    g.maxLevel = 3;
    d.groupConfig.Add(30, g);
    g.maxLevel = 0;
    d.groupConfig.Add(52, g);
    lk::MergeData::SpecialItem hat;
    hat.item = lk::MergeData::SpecialGameItem::MagicHat;
    d.specialConfig.Add(5200, hat);
    manager = benchsupport::BoardTables(d);
    logic = std::make_unique<lk::MergeLogic>();
    logic->SetIsPlaying(true);
  }
  ~SpecialBoard() {
    logic.reset();
    manager.reset();
  }
};

// `hats` running hats on an otherwise full board, five energy spent per step: every sixth unit
// of a hat places a copy (into the queue, the board being full).
void BM_ProcessMagicHat(benchmark::State& state) {
  SpecialBoard board;
  const int hats = static_cast<int>(state.range(0));
  int placed = 0;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      auto item = std::make_shared<UserMergeData::MergeItem>(1 + (x + y) % 9, 2);
      if (placed < hats) {
        item = std::make_shared<UserMergeData::MergeItem>(52, 0);
        item->boosterItemTime = 1;
        ++placed;
      }
      board.logic->userMergeData->mergeItems(x, y) = item;
    }
  board.logic->RefreshItemCount();
  for (auto _ : state) {
    board.logic->ProcessMagicHat(5, 1, 1);
    if (board.logic->userMergeData->rewardItems.size() > 1000) {
      state.PauseTiming();
      board.logic->userMergeData->rewardItems.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ProcessMagicHat)->Arg(1)->Arg(10)->Arg(63);

// Turning an ended group into dust over a full board, a full bag and `queued` waiting rewards;
// the group's items come back for every round.
void BM_RemoveGroupItem(benchmark::State& state) {
  SpecialBoard board;
  const int queued = static_cast<int>(state.range(0));
  auto fill = [&] {
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        board.logic->userMergeData->mergeItems(x, y) = std::make_shared<UserMergeData::MergeItem>(1 + (x + y) % 9, 5);
        board.logic->userMergeData->bagItems(x, y) = std::make_shared<UserMergeData::MergeItem>(1 + (x * y) % 9, 4);
      }
    auto& queue = board.logic->userMergeData->rewardItems;
    queue.clear();
    for (int i = 0; i < queued; ++i) {
      auto r = std::make_shared<UserMergeData::RewardItem>();
      r->mergeId = (1 + i % 9) * 100 + 6;
      queue.push_back(r);
    }
    board.logic->RefreshItemCount();
  };
  for (auto _ : state) {
    state.PauseTiming();
    fill();
    state.ResumeTiming();
    board.logic->RemoveGroupItem(4);
  }
}
BENCHMARK(BM_RemoveGroupItem)->Arg(0)->Arg(100)->Arg(1000);

}  // namespace
