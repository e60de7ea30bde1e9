// Every load repairs the record: both grids cell by cell, every bag slot and every generator kept in
// a basket; a long-played save holds many stored generators. The one-time product redraw draws
// every pending product of the board, the bag and the baskets again.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_support.h"
#include "board/config/merge_data_manager.h"
#include "board/user_merge_data.h"

namespace {
using lk::UserMergeData;

struct RepairFixture {
  benchsupport::SaveFolder folder{"repair"};
  std::unique_ptr<lk::MergeDataManager> manager;
  std::shared_ptr<UserMergeData> data = std::make_shared<UserMergeData>();

  // A full board and bag of generators and plain items, and six baskets of `stored` generators.
  explicit RepairFixture(int stored) {
    lk::MergeData d;
    for (int g : {1, 3}) {
      lk::MergeData::MergeGroup group;
      group.maxLevel = 7;
      group.resName = "g";
      d.groupConfig.Add(g, group);
    }
    d.containerConfig.Add(300, benchsupport::Generator());
    manager = benchsupport::BoardTables(d);
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        const bool generator = (x + y) % 2 == 0;
        for (auto* grid : {&data->mergeItems, &data->bagItems}) {
          auto item = std::make_shared<UserMergeData::MergeItem>(generator ? 3 : 1, generator ? 0 : y % 7);
          if (generator) item->products.assign(12, 101);
          (*grid)(x, y) = item;
        }
      }
    for (int b = 0; b < 6; ++b) {
      auto bag = std::make_shared<UserMergeData::ContainerBag>();
      bag->bagGroupId = 3;
      for (int i = 0; i < stored; ++i) {
        auto g = std::make_shared<UserMergeData::MergeItem>(3, 0);
        g->products.assign(12, 101);
        bag->mergeItemList.push_back(g);
      }
      data->containerBag.push_back(bag);
    }
    data->CheckUserData();  // the first pass tops up; the measured ones find a repaired record
  }
};

void BM_CheckUserData(benchmark::State& state) {
  RepairFixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.data->CheckUserData();
    benchmark::DoNotOptimize(f.data.get());
  }
}
BENCHMARK(BM_CheckUserData)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_RefeshAllContainer(benchmark::State& state) {
  RepairFixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.data->RefeshAllContainer();
    benchmark::DoNotOptimize(f.data.get());
  }
}
BENCHMARK(BM_RefeshAllContainer)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
