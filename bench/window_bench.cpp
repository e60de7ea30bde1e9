// The window manager's per-frame tick and its name lookup, both linear in the registered windows
// (a few dozen in the game).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "framework/scene_object_pool.h"
#include "ui/ui_window_animation.h"
#include "ui/ui_window_manager.h"

namespace {

// Its update only bumps a counter, so a measured tick is nearly all the manager's own work.
class BenchWindow : public lk::UIWindow {
 public:
  std::string GetUIName() override { return "UIBenchWindow"; }
  int ticks = 0;
  void OnUpdate() override { ++ticks; }
};

struct WindowWorld {
  // Builds on the global main scene, so it clears that scene first and only one such world can
  // exist at a time.
  explicit WindowWorld(int count) {
    engine::Scene::Main().Clear();
    lk::UIWindowAnimation::RegisterComponent();
    tmpl = engine::Prefab::LoadJson(
        "UIBenchWindow", nlohmann::json{{"name", "UIBenchWindow"},
                                        {"rect", nlohmann::json::object()},
                                        {"components", {{{"type", "UIWindowAnimation"}, {"layerType", 1}}}}});
    // The same template answers for whatever asset name is asked, so windows with different names
    // all come from one prefab. The lambda captures `this`, so the source must be cleared before
    // the world goes away.
    lk::BundleAssets::SetSource([this](const std::string&) { return tmpl; }, {}, {});
    engine::GameObject* ui = engine::Scene::Main().Create("UI");
    ui->transform()->SetIsRect(true);
    for (const char* n : {"Normal", "PopUp"})
      engine::Scene::Main().Create(n, ui->transform())->transform()->SetIsRect(true);
    mgr = std::make_unique<lk::UIWindowManager>();
    mgr->InitLayer(ui);
    for (int i = 0; i < count; ++i) {
      // After the loop this holds the name registered last, "UIBenchWindow7" for a count of 8,
      // which the lookup benchmark searches for.
      last = "UIBenchWindow" + std::to_string(i);
      mgr->ShowWithoutAnim(mgr->Create<BenchWindow>(last));
    }
  }
  // The order matters: the manager goes while the scene and template still exist, and the source
  // is cleared before the template it hands out is unloaded.
  ~WindowWorld() {
    mgr.reset();
    lk::SceneObjectPool::ResetInstance();
    lk::BundleAssets::SetSource({}, {}, {});
    engine::Prefab::Unload(tmpl);
    engine::Scene::Main().Clear();
  }
  engine::GameObject* tmpl = nullptr;
  std::unique_ptr<lk::UIWindowManager> mgr;
  std::string last;
};

void BM_WindowTick(benchmark::State& state) {
  WindowWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) world.mgr->Update();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WindowTick)->Arg(8)->Arg(32)->Arg(128)->Complexity();

void BM_WindowLookupByName(benchmark::State& state) {
  WindowWorld world(static_cast<int>(state.range(0)));
  // DoNotOptimize keeps the compiler from dropping a lookup whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(world.mgr->Get(world.last));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WindowLookupByName)->Arg(8)->Arg(32)->Arg(128)->Complexity();

}  // namespace
