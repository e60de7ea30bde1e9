// Product lists of a generator charge grow with the number of ids asked and with the length of the
// weighted list; generators, self-production, translators and rewarded boxes all draw through them.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "board/config/merge_data_manager.h"
#include "engine/random.h"

namespace {

// Ids run up from 100 without duplicates, and the list keeps its own shared pointers, so the
// returned copy shares the same product objects.
lk::MergeData::ContainerItem GeneratorOf(int entries) {
  lk::MergeData::ContainerItem gen;
  for (int i = 0; i < entries; ++i) {
    auto p = std::make_shared<lk::MergeData::ProductItem>();
    p->mergeId = 100 + i;
    // Weights cycle through 1, 3, 5, 2, 4 as i grows, so none is zero and neighbours differ.
    p->value = 1 + (i * 7) % 5;
    gen.products.push_back(p);
  }
  return gen;
}

void BM_GetContainerProducts(benchmark::State& state) {
  lk::MergeDataManager manager([](std::string_view) { return std::optional<std::string>("{}"); });
  // A fixed seed, set before the timed loop, starts each run from the same random state.
  engine::Random::InitState(1);
  const auto gen = GeneratorOf(static_cast<int>(state.range(1)));
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto ids = manager.GetContainerProducts(&gen, count);
    benchmark::DoNotOptimize(ids.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
// The first argument is the number of ids asked, the second the length of the weighted list.
BENCHMARK(BM_GetContainerProducts)
    ->Args({10, 4})
    ->Args({1000, 4})
    ->Args({100000, 4})
    ->Args({1000, 100})
    ->Args({100000, 1000});

void BM_GetMergeRewardProducts(benchmark::State& state) {
  lk::MergeDataManager manager([](std::string_view) { return std::optional<std::string>("{}"); });
  engine::Random::InitState(1);
  auto gen = GeneratorOf(10);
  // Ten entries share the argument evenly: 100 gives 10 each. Arguments must be multiples of ten,
  // or the values add up to less than the item count reported below.
  for (auto& p : gen.products) p->value = static_cast<int>(state.range(0)) / 10;
  for (auto _ : state) {
    auto ids = manager.GetMergeRewardProducts(gen.products, false);
    benchmark::DoNotOptimize(ids.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_GetMergeRewardProducts)->Arg(100)->Arg(10000)->Arg(100000);

}  // namespace
