// One map frame of the HUD shown on its main page: the HUD's tick (room following the pages, the
// current page's tick, the slide bar) and the pager's and the tab bar's frame work, over the
// shipped template.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/behaviour.h"
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "framework/scene_object_pool.h"
#include "framework/screen_adaption.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "hud_bench_scene.h"
#include "ui/ui_agile_object.h"
#include "ui/ui_window_animation.h"
#include "ui/ui_window_manager.h"

namespace {

void BM_HudFrameOnMainPage(benchmark::State& state) {
  benchsupport::HudTemplateScene scene(state);
  if (!scene.ok) return;
  engine::Scene::Main().Create("Room");
  lk::HudManager::Create();
  for (lk::UIAgileObject* part : {lk::HudManager::m_left, lk::HudManager::m_right, lk::HudManager::m_top,
                                  lk::HudManager::m_mid, lk::HudManager::m_bottom})
    if (part) part->transform()->SetLocalScale({1, 1, 1});
  lk::HudManager::Show(nullptr);
  for (int i = 0; i < 30; ++i) {
    engine::Clock::Get().Advance(1.0 / 60);
    lk::HudManager::Update();
    engine::BehaviourSystem::Update();
  }
  for (auto _ : state) {
    engine::Clock::Get().Advance(1.0 / 60);
    lk::HudManager::Update();
    engine::BehaviourSystem::Update();
  }
  lk::HudManager::ResetForTests();
}
BENCHMARK(BM_HudFrameOnMainPage);

}  // namespace
