// The bundle manager's frame pass with a long queue: ten downloads in flight, the rest waiting, a
// progress handler attached (each advance sums its queue).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/md5.h"
#include "framework/bundle_request.h"
#include "framework/bundle_structure.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"

namespace {

void BM_BundleUpdateQueued(benchmark::State& state) {
  using lk::GameBundleManager;
  GameBundleManager::ResetState();
  lk::GameDebug::CloseLog = true;
  lk::BundleStructure catalogue;
  const int64_t n = state.range(0);
  for (int64_t i = 0; i < n; ++i) catalogue.Bunldes.push_back({"datas/b" + std::to_string(i), 4096, {}, false});
  lk::BundleStructure::SetInstance(catalogue);
  float last = 0;
  GameBundleManager::OnBundleProgressChange.Add([&](lk::IBundleRequestState&, float p) { last = p; });
  const std::string hash = engine::Md5::ToHex(engine::Md5::Of("x"));
  // Nothing polls the web here, so the ten sent downloads stay in flight for the whole run.
  for (int64_t i = 0; i < n; ++i)
    lk::BundleRequest::Create("datas/b" + std::to_string(i), "http://127.0.0.1:9/b" + std::to_string(i), hash,
                              lk::BundleState::RemoteLoad, false)
        ->Start();
  GameBundleManager::Update();
  for (auto _ : state) GameBundleManager::Update();
  benchmark::DoNotOptimize(last);
  GameBundleManager::ResetState();
  lk::GameDebug::CloseLog = false;
}
BENCHMARK(BM_BundleUpdateQueued)->Arg(500);

}  // namespace
