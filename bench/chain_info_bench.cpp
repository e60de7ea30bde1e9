// The chain information window looks up an item's sources once per shown chain: a walk over every
// generator and gift of the item table, whose cost grows with the table.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "board/config/merge_data_manager.h"
#include "framework/ks_json.h"

namespace {

// `generators` generators of four products each and a tenth as many gifts, over 50 chains.
std::string TableOf(int generators) {
  lk::MergeData data;
  auto product = [](int32_t mergeId) {
    auto p = std::make_shared<lk::MergeData::ProductItem>();
    p->mergeId = mergeId;
    p->value = 1;
    return p;
  };
  for (int i = 0; i < generators; ++i) {
    lk::MergeData::ContainerItem gen;
    for (int k = 0; k < 4; ++k) gen.products.push_back(product(((i + k) % 50) * 100 + k));
    data.containerConfig.Add(100000 + i, gen);
  }
  for (int i = 0; i < generators / 10; ++i) {
    lk::MergeData::GiftItem gift;
    gift.products.push_back(product((i % 50) * 100));
    data.giftConfig.Add(200000 + i, gift);
  }
  return lk::KsJson::ToEngineJson(data);
}

void BM_ChainInfoSources(benchmark::State& state) {
  const std::string text = TableOf(static_cast<int>(state.range(0)));
  lk::MergeDataManager manager([text](std::string_view name) -> std::optional<std::string> {
    if (name == "MergeData") return text;
    return std::string("{}");
  });
  manager.LoadData();
  for (auto _ : state) {
    auto from = manager.GetFromList(7, 2, false);
    benchmark::DoNotOptimize(from.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ChainInfoSources)->Arg(40)->Arg(400)->Arg(4000);

}  // namespace
