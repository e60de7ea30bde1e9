// Bundle costs that grow with the content: opening a bundle of many assets (hash, index) and
// looking assets up by short name and by full path, which the game does for every record,
// template and sprite it reads.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/bundle.h"

namespace {

std::string BundleOf(int assets, std::vector<std::string>* names, std::vector<std::string>* paths) {
  engine::BundleWriter w("datas/benchdatas");
  for (int i = 0; i < assets; ++i) {
    const std::string name = "Record_" + std::to_string(i);
    const std::string path = "datas/benchdatas/records/" + engine::ToLowerAscii(name) + ".json";
    std::string body = "{\"id\": " + std::to_string(i) + ", \"pad\": \"" + std::string(200, 'x') + "\"}";
    w.Add(path, name, engine::AssetKind::Text, std::move(body));
    if (names) names->push_back(name);
    if (paths) paths->push_back(path);
  }
  return w.Build();
}

void BM_BundleLoadFromMemory(benchmark::State& state) {
  const std::string file = BundleOf(static_cast<int>(state.range(0)), nullptr, nullptr);
  for (auto _ : state) {
    auto b = engine::AssetBundle::LoadFromMemory(file);
    benchmark::DoNotOptimize(b);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_BundleLoadFromMemory)->Arg(50)->Arg(500)->Arg(5000);

void BM_BundleContainsByShortName(benchmark::State& state) {
  std::vector<std::string> names;
  auto b = engine::AssetBundle::LoadFromMemory(BundleOf(500, &names, nullptr));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b->Contains(names[i]));
    i = (i + 1) % names.size();
  }
}
BENCHMARK(BM_BundleContainsByShortName);

void BM_BundleLoadTextByPath(benchmark::State& state) {
  std::vector<std::string> paths;
  auto b = engine::AssetBundle::LoadFromMemory(BundleOf(500, nullptr, &paths));
  size_t i = 0;
  for (auto _ : state) {
    auto text = b->LoadText(paths[i]);
    benchmark::DoNotOptimize(text);
    i = (i + 1) % paths.size();
  }
}
BENCHMARK(BM_BundleLoadTextByPath);

}  // namespace
