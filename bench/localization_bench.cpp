// Loading a language's full table (grows with its key count) and looking keys up in it, the call
// every shown text makes.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/log.h"
#include "framework/localization_manager.h"
#include "framework/text_asset_source.h"

namespace {

// Writes keys Key_0 to Key_(count - 1), with a comma before each row but the first, so a count of
// 0 still gives a valid empty array.
std::string MakeTable(int count) {
  std::string s = "{\"LocalizationItems\":[";
  for (int i = 0; i < count; ++i) {
    if (i) s += ",";
    s += "{\"Key\":\"Key_" + std::to_string(i) + "\",\"Value\":\"The text of key number " + std::to_string(i) + "\"}";
  }
  return s + "]}";
}

void InstallTable(const std::string& table) {
  // The lambda holds its own copy of the table, since the lookup benchmark passes a temporary that
  // is gone once this call returns.
  lk::TextAssetSource::Install([table](std::string_view name) -> std::optional<lk::TextAsset> {
    if (name != "English") return std::nullopt;
    return lk::TextAsset{"English", table};
  });
}

void BM_LocalizationLoad(benchmark::State& state) {
  const std::string table = MakeTable(static_cast<int>(state.range(0)));
  InstallTable(table);
  for (auto _ : state) {
    // Nothing resets the manager between iterations, so each load after the first runs over an
    // already loaded table.
    lk::LocalizationManager::Load();
    benchmark::DoNotOptimize(lk::LocalizationManager::Count());
  }
  lk::TextAssetSource::Install(nullptr);
  lk::LocalizationManager::Reset();
}
BENCHMARK(BM_LocalizationLoad)->Arg(100)->Arg(1000)->Arg(10000);

void BM_LocalizationLookup(benchmark::State& state) {
  InstallTable(MakeTable(static_cast<int>(state.range(0))));
  lk::LocalizationManager::Load();
  int i = 0;
  // Key_99 is the last key of the smallest table, so a size below 100 would leave it absent.
  const std::string keys[4] = {"Key_1", " Key_50 ", "Key_99", "Key_7"};
  for (auto _ : state) benchmark::DoNotOptimize(lk::LocalizationManager::GetLocalizationStr(keys[i++ & 3]));
  lk::TextAssetSource::Install(nullptr);
  lk::LocalizationManager::Reset();
}
BENCHMARK(BM_LocalizationLookup)->Arg(100)->Arg(10000);

}  // namespace
