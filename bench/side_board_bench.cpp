// The sub-game board's frame tick walks all 63 cells with their generator, gift and bubble timers
// every frame; the menu's reminder asks whether the saved board still holds a charged generator on
// every refresh.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "framework/db.h"
#include "hud/activity_manager.h"
#include "side_boards/sub_game_logic.h"
#include "side_boards/sub_game_manager.h"

namespace {

using lk::sideboards::SubGameLogic;
using SG = lk::SubGameManager::SubGame;

// A jewel-miner board full of cooling generators (group 42) whose parts are still pending.
struct BenchSubGame {
  benchsupport::SaveFolder folder{"side_board"};
  std::unique_ptr<lk::MergeDataManager> manager;
  std::unique_ptr<SubGameLogic> logic;
  std::unique_ptr<lk::ActivityManager> calendar;

  BenchSubGame() {
    // Open from level 0 on every day, so the reminder reads the board.
    lk::sideboards::SubGameSettingData::Instance = std::make_shared<lk::sideboards::SubGameSettingData>();
    calendar = std::make_unique<lk::ActivityManager>(nullptr, [] {});
    lk::MergeData d;
    lk::MergeData::MergeGroup g;
    g.maxLevel = 3;
    d.groupConfig.Add(42, g);
    d.containerConfig.Add(4201, benchsupport::Generator());
    manager = benchsupport::BoardTables(d);
    lk::sideboards::JewelMinerGameData record;
    const int64_t later = SubGameLogic::UtcNowTicks() + 3600LL * 10000000LL;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        auto item = std::make_shared<lk::UserMergeData::MergeItem>(42, 1);
        item->products = {101, 101};
        item->containerCdPart = {later, later + 1};
        record.mergeItems(x, y) = item;
      }
    lk::DB::SetString(record.Key(), record.ToJson());
    logic = std::make_unique<SubGameLogic>(SG::JewelMiner);
    logic->SetIsPlaying(true);
  }
  ~BenchSubGame() {
    logic.reset();
    lk::sideboards::SubGameManager::Reset();
    calendar.reset();
    lk::sideboards::SubGameSettingData::Instance.reset();
    manager.reset();
  }
};

void BM_SubGameTickFullOfGenerators(benchmark::State& state) {
  BenchSubGame board;
  for (auto _ : state) board.logic->Update();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 63);
}
BENCHMARK(BM_SubGameTickFullOfGenerators);

// The reminder on an unchanged saved board answers from its cache.
void BM_SubGameReminderUnchangedBoard(benchmark::State& state) {
  BenchSubGame board;
  board.logic->SaveUserData();
  for (auto _ : state) benchmark::DoNotOptimize(lk::sideboards::SubGameManager::NeedPopTips(SG::JewelMiner));
}
BENCHMARK(BM_SubGameReminderUnchangedBoard);

}  // namespace
